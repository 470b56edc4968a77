/*
 * Answers kind queries by walking the parent links of static class records, and implements two
 * reference counts, one plain and one atomic, behind the same virtual calls.
 */
#include "framework/core/Object.h"

namespace tw {

bool ClassInfo::IsDerivedFrom(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        // Compares addresses, not names; a null `other` never matches, as the walk ends first.
        if (c == other) return true;
    }
    return false;
}

const ClassInfo Object::s_classInfo = {nullptr, nullptr, nullptr};

bool Object::IsKindOf(const ClassInfo* info) const {
    const ClassInfo* own = GetClassInfo();
    return own && own->IsDerivedFrom(info);
}

TW_DEFINE_CLASS(BaseRefObject, Object, "tw::BaseRefObject")

int BaseRefObject::AddRef() {
    int n = m_refCount.load(std::memory_order_relaxed) + 1;
    m_refCount.store(n, std::memory_order_relaxed);
    return n;
}

int BaseRefObject::Release() {
    int before = m_refCount.load(std::memory_order_relaxed);
    int n = before - 1;
    m_refCount.store(n, std::memory_order_relaxed);
    // n is a local, so it can still be returned once the object is gone.
    if (before <= 1) Destroy(this);
    return n;
}

void BaseRefObject::Destroy(BaseRefObject* obj) { delete obj; }

TW_DEFINE_CLASS(RefObject, BaseRefObject, "tw::RefObject")

int RefObject::AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int RefObject::Release() {
    // Acquire-release ordering makes other threads' earlier writes visible to the one that
    // deletes.
    int n = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n <= 0) delete this;
    return n;
}

}  // namespace tw
