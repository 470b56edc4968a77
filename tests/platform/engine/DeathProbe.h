// A counted engine object that counts its destructions, so a test sees exactly when it goes.
#pragma once

#include "platform/engine/base/Ref.h"

namespace eng {
namespace test {

class Probe : public Ref {
  public:
    static Probe* create(int* deaths) {
        Probe* p = new Probe(deaths);
        p->autorelease();
        return p;
    }
    ~Probe() override { ++*_deaths; }

  private:
    explicit Probe(int* deaths) : _deaths(deaths) {}
    int* _deaths;
};

}  // namespace test
}  // namespace eng
