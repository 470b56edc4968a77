/*
 * Builds sprite trees from cached templates and plays their key-frame animations. BuildTree has a
 * template's builder make the node, recurses into the child templates and then starts the default
 * animation. The sprite builder hangs a controller on the sprite when there are animations, and
 * applies a property blob in the format ComposedObjectBlobWriter writes. PlayAnimation turns each
 * moving track into a chain of actions tagged with the animation id, and by that tag the chains
 * are later stopped, restarted or found playing.
 */
#include "framework/gkro/scene/ComposedObjectTemplate.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Log.h"
#include "framework/gkro/render/ImageStore.h"
#include "framework/gkro/scene/ComposedObjectLoader.h"
#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/Sprite.h"
#include "framework/io/ROByteArrayStream.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ComposedObjectSpriteBuilderData, BaseRefObject, "tw::GKro::ComposedObjectSpriteBuilderData")
TW_DEFINE_CLASS(ComposedObjectMetaFloatArray, BaseRefObject, "tw::GKro::ComposedObjectMetaFloatArray")
TW_DEFINE_CLASS(ComposedObjectMetaRectArray, BaseRefObject, "tw::GKro::ComposedObjectMetaRectArray")
TW_DEFINE_CLASS(ComposedObjectTemplate, BaseRefObject, "tw::GKro::ComposedObjectTemplate")
TW_DEFINE_CLASS(ComposedObjectController, BaseRefObject, "tw::GKro::ComposedObjectController")
TW_DEFINE_CLASS(COTAnimationCallbackAction, ActionWithDuration, "tw::GKro::COTAnimationCallbackAction")

// ---- blob

int ComposedObjectValueSize(int type) {
    // Indexed by the type itself, entry 0 being a filler: type 2 gives 8 bytes. No size exceeds
    // 16, the room ReadProperty has for a value.
    static const int kSizes[] = {0, 4, 8, 12, 16, 1, 1, 1, 2, 4, 8};
    return type >= 1 && type <= 10 ? kSizes[type] : 0;
}

// The length is not written: the reader derives it from the type, so length must equal
// ComposedObjectValueSize(type), or every later record is read from the wrong place. Id and type
// go out low byte first (id 0x0102 becomes 02 01 00 00); the value bytes are copied as they lie in
// memory.
void ComposedObjectBlobWriter::Record(uint32_t id, uint16_t type, const void* value, size_t length) {
    uint8_t head[6];
    for (int i = 0; i < 4; ++i) head[i] = static_cast<uint8_t>(id >> (8 * i));
    head[4] = static_cast<uint8_t>(type);
    head[5] = static_cast<uint8_t>(type >> 8);
    m_records.insert(m_records.end(), head, head + 6);
    const uint8_t* v = static_cast<const uint8_t*>(value);
    m_records.insert(m_records.end(), v, v + length);
    ++m_count;
}

void ComposedObjectBlobWriter::Float2(uint32_t id, float a, float b) {
    const float v[2] = {a, b};
    Record(id, kValueFloat2, v, sizeof v);
}

void ComposedObjectBlobWriter::Bool(uint32_t id, bool on) {
    const uint8_t v = on ? 1 : 0;
    Record(id, kValueBool, &v, 1);
}

// Puts the record count in front and resets the writer for a new blob. With nothing recorded the
// result is four zero bytes, which LoadProperties accepts as a blob of no records.
std::vector<uint8_t> ComposedObjectBlobWriter::Take() {
    // Sized once and copied into (GCC 12's -O3 took an insert after the header for an overflow).
    std::vector<uint8_t> out(4 + m_records.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(m_count >> (8 * i));
    std::copy(m_records.begin(), m_records.end(), out.begin() + 4);
    m_records.clear();
    m_count = 0;
    return out;
}

// ---- the sprite builder

ComposedObjectSpriteBuilder* ComposedObjectSpriteBuilder::GetInstance() {
    static ComposedObjectSpriteBuilder builder;
    return &builder;
}

// Data that is null or of another class gives a plain sprite. The controller exists only when
// there is a collection, so users of GetComposedObjectController must expect null.
Ref<RenderableObject> ComposedObjectSpriteBuilder::Build(ComposedObjectTemplate* tmpl, BaseRefObject* data) {
    Ref<Sprite> sprite(new Sprite());
    auto* d = DynamicCast<ComposedObjectSpriteBuilderData>(data);
    if (d && d->collection) {
        // The sprite holds the controller, which keeps only a plain pointer back; a counted one
        // would form a cycle that frees neither.
        sprite->SetHeldObject(new ComposedObjectController(tmpl, sprite.Get(), d->collection.Get()));
    }
    if (d && !d->blob.empty() && !LoadProperties(sprite.Get(), d->blob.data(), d->blob.size()))
        return nullptr;
    return Ref<RenderableObject>(sprite.Get());
}

// Records apply one at a time, so those before a refused one stay on the node; Build then drops
// the whole sprite. The upper length limit keeps the cast to int from overflowing.
bool ComposedObjectSpriteBuilder::LoadProperties(RenderableObject* node, const uint8_t* bytes,
                                                 size_t length) {
    if (!node || !bytes || length < 4 || length > 0x7FFFFFFF) return false;
    Ref<ROByteArrayStream> stream(new ROByteArrayStream(bytes, static_cast<int>(length)));
    uint8_t c[4];
    if (stream->Read(c, 4, 1) != 4) return false;
    uint32_t count = c[0] | (c[1] << 8) | (c[2] << 16) | (uint32_t(c[3]) << 24);
    // The count comes from the blob: each record is read before the next is asked for.
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadProperty(node, stream.Get())) return false;
    }
    return !stream->HasError();
}

bool ComposedObjectSpriteBuilder::ReadProperty(RenderableObject* node, IStream* stream) {
    uint8_t head[6];
    if (!node || !stream || stream->Read(head, 6, 1) != 6) return false;
    uint32_t id = head[0] | (head[1] << 8) | (head[2] << 16) | (uint32_t(head[3]) << 24);
    int type = head[4] | (head[5] << 8);
    int size = ComposedObjectValueSize(type);
    // Without a size the start of the next record cannot be found, so an unknown type ends the
    // whole load.
    if (size == 0) return false;
    // Aligned for floats and ints; the wire is little-endian, as every target is.
    union {
        float f[4];
        int32_t i;
        uint8_t b[16];
    } value = {};
    if (stream->Read(value.b, size, 1) != size || stream->HasError()) return false;
    bool flag = value.b[0] != 0;  // the node takes a one-byte value as a bool
    const void* p = type == kValueBool ? static_cast<const void*>(&flag) : static_cast<const void*>(&value);
    // SetProperty takes the id as an int, so one that would turn negative is refused.
    if (id > 0x7FFFFFFF) return false;
    return node->SetProperty(static_cast<int>(id), static_cast<PropertyKind>(type), p) && !stream->HasError();
}

// ---- the cache

namespace {

using TemplateCache = std::map<std::string, Ref<ComposedObjectTemplate>>;

TemplateCache& Cache() {
    // The store first, so that it outlives the templates (and their images) at exit.
    ImageStore::GetInstance();
    static TemplateCache cache;
    return cache;
}

}  // namespace

// The entry is made only after a successful load, so a descriptor that failed is tried again at
// the next call. Callers share the cached object, so a change to it shows up in later builds.
Ref<ComposedObjectTemplate> ComposedObjectTemplate::GetCachedTemplate(const char* descriptor) {
    if (!descriptor) return nullptr;
    TemplateCache& cache = Cache();
    auto it = cache.find(descriptor);
    if (it != cache.end()) return it->second;
    Ref<ComposedObjectTemplate> t = LoadComposedObjectTemplate(descriptor);
    if (!t) {
        Log("ComposedObjectTemplate::GetCachedTemplate '%s' FAILED", descriptor);
        return nullptr;
    }
    cache[descriptor] = t;
    return t;
}

void ComposedObjectTemplate::RemoveCachedTemplate(const char* descriptor) {
    if (descriptor) Cache().erase(descriptor);
}

void ComposedObjectTemplate::ClearCache() { Cache().clear(); }
int ComposedObjectTemplate::CachedCount() { return static_cast<int>(Cache().size()); }

// ---- building

ComposedObjectController* GetComposedObjectController(RenderableObject* node) {
    return node ? DynamicCast<ComposedObjectController>(node->GetHeldObject()) : nullptr;
}

namespace {

// A template that plays nothing on build (loop count 0) still shows its default sequence's first
// key frames: its sprite would otherwise have no image and draw a plain white rectangle.
void ShowDefaultSequence(ComposedObjectTemplate* tmpl, ComposedObjectController* c) {
    // Needs a collection, which BuildTree checks before the call.
    int id = GetSequenceId(tmpl, kDefaultSequenceName);
    ComposedObjectNodeAnimation* a =
        id == -1 ? nullptr : c->GetCollection()->GetAnimation(static_cast<uint32_t>(id));
    for (int i = 0; a && i < a->PropertyAnimationCount(); ++i) {
        const ComposedObjectNodePropertyAnimation* track = a->GetPropertyAnimation(i);
        if (track && track->GetDef() && track->KeyFrameCount() > 0)
            track->GetDef()->Apply(c->GetNode(), track->GetKeyFrame(0));
    }
}

// Depth first: each child is complete, its own default animation started, before it joins its
// parent. One child that cannot be built fails the whole tree. Children are added in ascending key
// order.
Ref<RenderableObject> BuildTree(ComposedObjectTemplate* tmpl, const ComposedObjectCallback* cb) {
    if (!tmpl || !tmpl->builder) return nullptr;
    Ref<RenderableObject> node = tmpl->builder->Build(tmpl, tmpl->builderData.Get());
    if (!node) return nullptr;
    for (auto& child : tmpl->children) {
        Ref<RenderableObject> c = BuildTree(child.second.Get(), nullptr);
        if (!c) return nullptr;
        node->AddChild(c.Get());
    }
    if (ComposedObjectController* controller = GetComposedObjectController(node.Get())) {
        // Set before the animation starts, because PlayAnimation looks at the callback while it
        // sets up the chains.
        if (cb) controller->SetCallback(*cb);
        if (controller->GetCollection() && controller->GetCollection()->GetDefaultAnimationId() == -1)
            ShowDefaultSequence(tmpl, controller);
        // Runs after the children were added, since PlayAnimation walks the child nodes too.
        PlayDefaultAnimation(controller);
    }
    return node;
}

}  // namespace

Ref<RenderableObject> BuildComposedObject(ComposedObjectTemplate* tmpl) { return BuildTree(tmpl, nullptr); }

Ref<RenderableObject> BuildComposedObjectWithCallback(ComposedObjectTemplate* tmpl,
                                                      const ComposedObjectCallback& cb) {
    return BuildTree(tmpl, &cb);
}

Ref<RenderableObject> CreateComposedObject(const char* descriptor) {
    Ref<ComposedObjectTemplate> t = ComposedObjectTemplate::GetCachedTemplate(descriptor);
    return t ? BuildComposedObject(t.Get()) : nullptr;
}

// ---- playing

namespace {

// Makes one track into a sequence: a wait up to the first key frame, one action per neighbouring
// pair, then a hold of the last value. The sequence must be complete before it is wrapped, because
// ChangeSpeedAction and LoopAction read their child's duration in the constructor.
void BuildPropertyActions(int id, RenderableObject* node, const ComposedObjectNodePropertyAnimation& track,
                          double total, int loops, double offset, double speed) {
    const int n = track.KeyFrameCount();
    const IComposedObjectNodePropertyDef* def = track.GetDef();
    if (n < 1 || !def) return;
    // One key frame is a value, not a motion: Apply gave it already.
    if (n < 2) return;
    Ref<ActionSeq> seq(new ActionSeq());
    // A first key at 0.25 s with offset 0.5 gives a wait of 0.75 s. A sum of 0 or less adds no
    // wait and skips nothing: the motion still starts at the first key frame.
    double start = double(track.GetKeyFrame(0).time) + offset;
    if (start > 0) seq->AddChild(new ActionWithDuration(start));
    for (int i = 0; i + 1 < n; ++i)
        seq->AddChild(def->CreateAction(track.GetKeyFrame(i), track.GetKeyFrame(i + 1)).Get());
    // The last key frame is shown for the rest of the animation's duration: a pair holds only
    // the earlier value of the two, so the last would otherwise never be seen.
    const ComposedObjectNodePropertyKeyFrame& last = track.GetKeyFrame(n - 1);
    // With a total of 2 s and the last key at 1.5 s, the hold lasts 0.5 s.
    double rest = total - double(last.time);
    if (rest > 0) seq->AddChild(def->CreateHold(last, rest).Get());
    Ref<Action> action(seq.Get());
    // Speed goes inside the loop: a 2 s sequence at speed 2 lasts 1 s, and 3 loops of it 3 s. The
    // start wait is part of the sequence, so it is sped up and repeated too.
    if (speed != 1.0) action = new ChangeSpeedAction(action.Get(), static_cast<float>(speed));
    if (loops != 1) action = new LoopAction(action.Get(), loops);
    action->SetTag(id);
    node->RunAction(action.Get());
}

}  // namespace

void PlayAnimation(ComposedObjectController* c, int id, int loops, double offset, double speed) {
    if (!c || !c->GetNode()) return;
    RenderableObject* node = c->GetNode();
    // Old chains go first, or a restart would leave two chains driving the same properties.
    node->GetActionGroup().StopActionsWithTag(id);
    ComposedObjectNodeAnimation* animation =
        c->GetCollection() ? c->GetCollection()->GetAnimation(static_cast<uint32_t>(id)) : nullptr;
    if (animation) {
        for (int i = 0; i < animation->PropertyAnimationCount(); ++i) {
            const ComposedObjectNodePropertyAnimation* track = animation->GetPropertyAnimation(i);
            if (!track || track->KeyFrameCount() < 1 || !track->GetDef()) continue;
            // Applied at once, so the node shows the first value during the start wait too; for a
            // track with one key frame this is all that happens.
            track->GetDef()->Apply(node, track->GetKeyFrame(0));
            BuildPropertyActions(id, node, *track, animation->GetTotalDuration(), loops, offset, speed);
        }
    }
    for (RenderableObject* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (ComposedObjectController* cc = GetComposedObjectController(child))
            PlayAnimation(cc, id, loops, offset, speed);
    }
    // The callback has a chain of its own that is not looped: with 3 loops and a total of 2 s it
    // fires once, after 2 s. It bears the same tag, so stopping the id also cancels it. Endless
    // play (negative loops) gets no callback.
    if (animation && !c->GetCallback().IsEmpty() && loops > 0) {
        Ref<ActionSeq> seq(new ActionSeq());
        seq->AddChild(new ActionWithDuration(animation->GetTotalDuration()));
        seq->AddChild(new COTAnimationCallbackAction(c->GetCallback(), id));
        seq->SetTag(id);
        node->RunAction(seq.Get());
    }
}

void PlayDefaultAnimation(ComposedObjectController* c) {
    if (!c || !c->GetCollection()) return;
    ComposedObjectNodeAnimationCollection* col = c->GetCollection();
    if (col->GetDefaultAnimationId() != -1)
        PlayAnimation(c, col->GetDefaultAnimationId(), col->GetDefaultLoopCount(), 0.0, 1.0);
}

namespace {
// Goes on below children that have no controller, though only nodes with one have actions stopped.
void StopInTree(RenderableObject* node, int id) {
    for (RenderableObject* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (GetComposedObjectController(child)) child->GetActionGroup().StopActionsWithTag(id);
        StopInTree(child, id);
    }
}
}  // namespace

void StopAnimation(ComposedObjectController* c, int id) {
    if (!c || !c->GetNode()) return;
    c->GetNode()->GetActionGroup().StopActionsWithTag(id);
    StopInTree(c->GetNode(), id);
}

// Looks at this node only, not its descendants. An animation of single-key tracks starts no chain,
// so it does not count as playing unless a callback is waiting.
bool IsAnimationPlaying(ComposedObjectController* c, int id) {
    return c && c->GetNode() && c->GetNode()->GetActionGroup().HasActionWithTag(id);
}

double GetAnimationDuration(ComposedObjectController* c, int id) {
    ComposedObjectNodeAnimation* a =
        c && c->GetCollection() ? c->GetCollection()->GetAnimation(static_cast<uint32_t>(id)) : nullptr;
    return a ? a->GetTotalDuration() : 0;
}

int GetSequenceId(const ComposedObjectTemplate* tmpl, const char* name) {
    if (!tmpl || !name) return -1;
    auto it = tmpl->sequenceNames.find(name);
    return it == tmpl->sequenceNames.end() ? -1 : it->second;
}

// Only direct children are searched, and key 0 is answered before the map is looked at.
ComposedObjectTemplate* GetChildTemplate(ComposedObjectTemplate* tmpl, int key) {
    if (!tmpl || key == -1) return nullptr;
    if (key == 0) return tmpl;
    auto it = tmpl->children.find(static_cast<uint32_t>(key));
    return it == tmpl->children.end() ? nullptr : it->second.Get();
}

// ---- the callback action

void COTAnimationCallbackAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_fired = false;
}

void COTAnimationCallbackAction::Update(float /*progress*/) {
    if (m_fired) return;
    // Set before the call, so that an update arriving from within the callback does not fire it
    // again.
    m_fired = true;
    m_callback.Call(TargetNode(m_target), m_id);
}

}  // namespace GKro
}  // namespace tw
