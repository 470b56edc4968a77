#pragma once

// Composed objects: templates (kept in a process-wide cache by descriptor), the builder that turns
// a template into a sprite with its properties and animations, and the controller on each built
// node that plays those animations as tagged chains of actions.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/ComposedObjectAnimation.h"
#include "framework/gkro/scene/SceneTypes.h"

namespace tw {
class IStream;

namespace GKro {

class RenderableObject;
class ComposedObjectTemplate;

// Told when an animation has run one total duration: (node, animation id).
using ComposedObjectCallback = Callback2<RenderableObject*, int>;

// Makes a node from a template.
class IComposedObjectBuilder {
  public:
    // Null when the node cannot be made (its properties were refused).
    virtual Ref<RenderableObject> Build(ComposedObjectTemplate* tmpl, BaseRefObject* data) = 0;
    // A property blob: count (u32), then count records of id (u32), value type (u16) and value,
    // little-endian. False for fewer than 4 bytes, a refused record or a short read.
    virtual bool LoadProperties(RenderableObject* node, const uint8_t* bytes, size_t length) = 0;
    virtual bool ReadProperty(RenderableObject* node, IStream* stream) = 0;

  protected:
    virtual ~IComposedObjectBuilder() {}
};

// What the sprite builder builds from: the animations (may be null) and the property blob.
class ComposedObjectSpriteBuilderData : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectSpriteBuilderData)
  public:
    ComposedObjectSpriteBuilderData() = default;

    Ref<ComposedObjectNodeAnimationCollection> collection;
    std::vector<uint8_t> blob;

  protected:
    ~ComposedObjectSpriteBuilderData() override = default;
};

// Builds a sprite. Stateless: one serves every template.
class ComposedObjectSpriteBuilder : public IComposedObjectBuilder {
  public:
    static ComposedObjectSpriteBuilder* GetInstance();

    Ref<RenderableObject> Build(ComposedObjectTemplate* tmpl, BaseRefObject* data) override;
    bool LoadProperties(RenderableObject* node, const uint8_t* bytes, size_t length) override;
    bool ReadProperty(RenderableObject* node, IStream* stream) override;
};

// Property blob value types and their sizes in bytes.
enum ComposedObjectValueType : uint16_t {
    kValueFloat = 1,
    kValueFloat2 = 2,
    kValueFloat3 = 3,
    kValueFloat4 = 4,
    kValueByte5 = 5,
    kValueByte6 = 6,
    kValueBool = 7,
    kValueTwoBytes = 8,
    kValueInt = 9,
    kValueEightBytes = 10,
};
// 0 for a type outside 1 to 10.
int ComposedObjectValueSize(int type);
// Writes blob records (for loaders and tests).
class ComposedObjectBlobWriter {
  public:
    void Float2(uint32_t id, float a, float b);
    void Bool(uint32_t id, bool v);
    void Record(uint32_t id, uint16_t type, const void* value, size_t length);
    std::vector<uint8_t> Take();

  private:
    uint32_t m_count = 0;
    std::vector<uint8_t> m_records;
};

// A list of floats or rectangles that a template carries under a name.
class ComposedObjectMetaFloatArray : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectMetaFloatArray)
  public:
    ComposedObjectMetaFloatArray() = default;
    std::vector<float> values;

  protected:
    ~ComposedObjectMetaFloatArray() override = default;
};
class ComposedObjectMetaRectArray : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectMetaRectArray)
  public:
    ComposedObjectMetaRectArray() = default;
    std::vector<Rect> rects;

  protected:
    ~ComposedObjectMetaRectArray() override = default;
};

class ComposedObjectTemplate : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectTemplate)
  public:
    ComposedObjectTemplate() = default;

    // The cached template of the descriptor, else loaded and cached; null (logged, nothing
    // cached) when it cannot be loaded.
    static Ref<ComposedObjectTemplate> GetCachedTemplate(const char* descriptor);
    // Drops the cache entry; the template lives on while referenced.
    static void RemoveCachedTemplate(const char* descriptor);
    static void ClearCache();
    static int CachedCount();

    Ref<BaseRefObject> builderData;
    IComposedObjectBuilder* builder = nullptr;
    std::map<std::string, int32_t> sequenceNames;
    std::map<uint32_t, Ref<ComposedObjectTemplate>> children;
    std::map<std::string, Ref<BaseRefObject>> metaData;

  protected:
    ~ComposedObjectTemplate() override = default;
};

// The animation player attached to a built node (the node holds it). It holds its template, so
// that the template outlives every node built from it, even once it left the cache.
class ComposedObjectController : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectController)
  public:
    ComposedObjectController() = default;
    ComposedObjectController(ComposedObjectTemplate* tmpl, RenderableObject* node,
                             ComposedObjectNodeAnimationCollection* collection)
        : m_template(tmpl), m_node(node), m_collection(collection) {}

    ComposedObjectTemplate* GetTemplate() const { return m_template.Get(); }
    RenderableObject* GetNode() const { return m_node; }
    ComposedObjectNodeAnimationCollection* GetCollection() const { return m_collection.Get(); }
    const ComposedObjectCallback& GetCallback() const { return m_callback; }
    void SetCallback(const ComposedObjectCallback& cb) { m_callback = cb; }

  protected:
    ~ComposedObjectController() override = default;

  private:
    Ref<ComposedObjectTemplate> m_template;
    RenderableObject* m_node = nullptr;  // the node holds this controller
    Ref<ComposedObjectNodeAnimationCollection> m_collection;
    ComposedObjectCallback m_callback;
};

// Calls the callback with (target node, id) on its first update; then it is done.
class COTAnimationCallbackAction : public ActionWithDuration {
    TW_DECLARE_CLASS(COTAnimationCallbackAction)
  public:
    COTAnimationCallbackAction() = default;
    COTAnimationCallbackAction(const ComposedObjectCallback& cb, int id) : m_callback(cb), m_id(id) {}

    void SetTarget(ActionTargetObject* target) override;
    bool IsDone() const override { return m_fired; }
    void Update(float progress) override;

  protected:
    ~COTAnimationCallbackAction() override = default;

  private:
    ComposedObjectCallback m_callback;
    int m_id = 0;
    bool m_fired = false;
};

// The controller of a built node, or null.
ComposedObjectController* GetComposedObjectController(RenderableObject* node);

// GetCachedTemplate, then BuildComposedObject; null when either fails.
Ref<RenderableObject> CreateComposedObject(const char* descriptor);
// The template's node and its children's, the default animation started; null when a node
// cannot be built.
Ref<RenderableObject> BuildComposedObject(ComposedObjectTemplate* tmpl);
// The same, the callback given to the top node's controller (not its children's).
Ref<RenderableObject> BuildComposedObjectWithCallback(ComposedObjectTemplate* tmpl,
                                                      const ComposedObjectCallback& cb);

// Restarts animation id on the node and every descendant with a controller: loops (−1 forever),
// a start offset in seconds (added to the first key frame's time) and a speed factor.
void PlayAnimation(ComposedObjectController* c, int id, int loops, double offset, double speed);
void PlayDefaultAnimation(ComposedObjectController* c);
void StopAnimation(ComposedObjectController* c, int id);
bool IsAnimationPlaying(ComposedObjectController* c, int id);
// Seconds; 0 for an unknown id.
double GetAnimationDuration(ComposedObjectController* c, int id);
// −1 for an unknown name.
int GetSequenceId(const ComposedObjectTemplate* tmpl, const char* name);
// The template itself for key 0, null for −1 or an unknown key.
ComposedObjectTemplate* GetChildTemplate(ComposedObjectTemplate* tmpl, int key);

}  // namespace GKro
}  // namespace tw
