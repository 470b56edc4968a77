#pragma once

#include "platform/engine/base/Ref.h"

namespace eng {

// A boxed integer, for the retaining containers.
class Integer : public Ref {
  public:
    static Integer* create(int value) {
        Integer* obj = new Integer(value);
        obj->autorelease();
        return obj;
    }
    int getValue() const { return _value; }
    void setValue(int value) { _value = value; }

  private:
    explicit Integer(int value) : _value(value) {}
    int _value;
};

}  // namespace eng
