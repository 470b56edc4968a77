// A counted record of the protocol or the model carried as a widget's user object, so that a list
// row keeps its record alive for as long as the row stands, whatever later replies replace.
#pragma once

#include "framework/core/Ref.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/scene/Node.h"

template <class T>
class RecordHolder : public eng::Ref {
  public:
    static RecordHolder* create(const tw::Ref<T>& record) {
        auto* h = new RecordHolder(record);
        h->autorelease();
        return h;
    }
    const tw::Ref<T>& get() const { return m_record; }
    // The record a node carries, or null.
    static T* of(const eng::Node* node) {
        auto* holder = node ? dynamic_cast<RecordHolder*>(node->getUserObject()) : nullptr;
        return holder ? holder->m_record.Get() : nullptr;
    }
    static tw::Ref<T> refOf(const eng::Node* node) {
        auto* holder = node ? dynamic_cast<RecordHolder*>(node->getUserObject()) : nullptr;
        return holder ? holder->m_record : tw::Ref<T>();
    }

  private:
    explicit RecordHolder(const tw::Ref<T>& record) : m_record(record) {}
    tw::Ref<T> m_record;
};
