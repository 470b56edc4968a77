// One frame of a 2,000-node scene with 200 running actions, after warm-up: time and heap
// allocations per frame. The reference is the same scene's transform arithmetic done over a plain
// array, measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/engine/eng.h"

namespace {

constexpr int kGroups = 40;
constexpr int kSpritesPerGroup = 49;  // 40 groups + 1,960 sprites = 2,000 nodes
constexpr int kActions = 200;

// Builds a tree of two levels under the scene, groups with sprites below them, and hands it to the
// director, which runs it from then on. The director must have its view before the scene starts.
eng::Scene* buildScene() {
    eng::Director* d = eng::Director::getInstance();
    eng::GLView* view = eng::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::FIXED_HEIGHT);
    d->setOpenGLView(view);
    // Entered before the loops because every sprite below is created by this name.
    eng::FileUtils::getInstance()->getManifest().addImage("common/icon.png", eng::Size(64, 64));
    eng::Scene* scene = eng::Scene::create();
    int actions = 0;
    for (int g = 0; g < kGroups; ++g) {
        eng::Node* group = eng::Node::create();
        // Groups lie in rows of eight: g = 10 falls in column 2 of row 1, at (160, 200).
        group->setPosition(static_cast<float>(g % 8) * 80.0f, static_cast<float>(g / 8) * 200.0f);
        group->setCascadeOpacityEnabled(true);
        scene->addChild(group, g % 3);
        for (int i = 0; i < kSpritesPerGroup; ++i) {
            eng::Sprite* s = eng::Sprite::create("common/icon.png");
            s->setPosition(static_cast<float>(i % 7) * 10.0f, static_cast<float>(i / 7) * 10.0f);
            s->setRotation(static_cast<float>(i));
            group->addChild(s, i % 5);
            // Takes i = 0, 10, 20, 30 and 40, five sprites per group. Over 40 groups that is
            // already 200, so with these constants the top-up loop below adds nothing; it matters
            // once the constants change.
            if (actions < kActions && i % 10 == 0) {
                ++actions;
                if (actions % 2) {
                    eng::MoveBy* m = eng::MoveBy::create(0.5f, eng::Vec2(20, 10));
                    // The move and its reverse cancel out, so sprites do not drift however many
                    // frames are run, and the endless repeat keeps the number of actions constant.
                    s->runAction(eng::RepeatForever::create(eng::Sequence::create(m, m->reverse(), nullptr)));
                } else {
                    s->runAction(eng::RepeatForever::create(
                        eng::EaseSineInOut::create(eng::RotateBy::create(1.0f, 90))));
                }
            }
        }
    }
    // Top up to the full count of actions on the groups.
    for (int g = 0; actions < kActions; ++g, ++actions)
        scene->getChildren()
            .at(static_cast<size_t>(g % kGroups))
            ->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::FadeTo::create(0.3f, 100), eng::FadeTo::create(0.3f, 255), nullptr)));
    d->runWithScene(scene);
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    buildScene();
    eng::Director* d = eng::Director::getInstance();
    for (int i = 0; i < 120; ++i) d->mainLoop();  // warm-up: pools, vectors and caches at size
    long frames = 0;
    // Taken after the warm-up, so the count shows what a settled frame allocates and not the
    // building of the scene.
    long allocsBefore = benchsupport::Allocations();
    for (auto _ : state) {
        d->mainLoop();
        ++frames;
    }
    long allocs = benchsupport::Allocations() - allocsBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // Must be read before the director is destroyed below. It shows in the output whether the
    // intended load was really running.
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    eng::Director::destroyInstance();
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// Reference: the world transforms of 2,000 nodes in a flat array (no tree, no actions).
void BM_ReferenceFlatTransforms(benchmark::State& state) {
    // A 2D affine transform: a to d hold the linear part, tx and ty the translation.
    struct T {
        float a, b, c, d, tx, ty;
    };
    std::vector<T> local(2000), world(2000);
    for (size_t i = 0; i < local.size(); ++i) {
        // The factor is pi / 180, so the index is taken as degrees: i = 90 gives about 1.5708
        // radians.
        float r = static_cast<float>(i) * 0.0174533f;
        local[i] = T{std::cos(r), -std::sin(r), std::sin(r), std::cos(r), static_cast<float>(i), 1.0f};
    }
    for (auto _ : state) {
        T parent{1, 0, 0, 1, 0, 0};
        for (size_t i = 0; i < local.size(); ++i) {
            const T& l = local[i];
            // A new parent every 50 entries gives 40 parents for 2,000 nodes, the same grouping as
            // one group with its 49 sprites in the scene.
            if (i % 50 == 0) parent = T{1, 0, 0, 1, static_cast<float>(i), 0};
            // Parent times local. For i = 51 the parent only shifts by 50, so the rotation is
            // unchanged and the translation becomes (51 + 50, 1) = (101, 1).
            world[i] = T{parent.a * l.a + parent.c * l.b,
                         parent.b * l.a + parent.d * l.b,
                         parent.a * l.c + parent.c * l.d,
                         parent.b * l.c + parent.d * l.d,
                         parent.a * l.tx + parent.c * l.ty + parent.tx,
                         parent.b * l.tx + parent.d * l.ty + parent.ty};
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceFlatTransforms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
