/*
 * Exercises the static helpers of KroUI that turn game data into pictures: icon paths, item icons,
 * player heads, the hero card, a turning glow and the gray shader. The fixture builds a real hero
 * table in a temporary folder and loads it, and registers a fixed set of images with the engine,
 * so a picture outside that set counts as missing. Results are judged by the node tree they
 * return: types, child order, sizes and the path of each texture. A recurring rule is that unknown
 * ids and missing files give null or an empty string, which the tests check next to the working
 * cases.
 */
#include <string>
#include <vector>

#include "Classes/app/ItemBase.h"
#include "Classes/app/ItemValue.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"
#include "tools/datagen/TableGen.h"

namespace {

using eng::ClippingNode;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

// An engine with a package of pictures, and a hero table with heroes 12 ("hero12") and 13 (an
// image name that would leave the icon folder).
class KroUIHelpersTest : public eng::test::EngineTest {
  protected:
    // The order matters: the host platform needs the temporary folders, the table has to be
    // written before it can be loaded, and the old game data is cleared before new data comes in.
    // An ASSERT that fails here ends SetUp, and the test body is then not run.
    void SetUp() override {
        EngineTest::SetUp();
        tw::platform::host::HostPlatform::Init(m_res.Path().c_str(), "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        std::string bytes, file, err;
        ASSERT_TRUE(datagen::buildTable(R"({"table": "char", "rows": [
            {"id": 12, "name": "阿强", "image": "hero12"},
            {"id": 13, "name": "坏", "image": "../hero12"}]})",
                                        bytes, file, err))
            << err;
        // The table builder hands back both the bytes and the relative file name. Written below
        // the resource folder, the table can then be loaded through its game path.
        tw::test::TempDir::WriteFile(m_res / file, bytes);
        ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
        // All of these measure 90 x 100, the size expected later of the clipped fragments. Names
        // left out on purpose, such as head-p013.png and e8.png, serve as the missing pictures.
        for (const char* image :
             {"common/touxiang-kuang.png", "common/touxiang-suipian.png", "common/map-playerbutton-kuang.png",
              "common/team-touxiang.png", "common/field-black.png", "common/field-zi.png", "icon/item/e7.png",
              "icon/item/sword.png", "icon/item/potion.png", "icon/item/money_icon_jinbi.png",
              "icon/item/money_icon_dpk.png", "mission/mission-lingqu0.png", "icon/item/head-p007.png"}) {
            engine->manifest().addImage(image, Size(90, 100));
        }
        // Taller than wide, unlike the rest, so that cutting the head to a square shows in its
        // size.
        engine->manifest().addImage("icon/item/head-hero12.png", Size(120, 150));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the game data first, then the platform, then the
        // engine.
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
        EngineTest::TearDown();
    }

    // Builds an item from the fields the icon code looks at. Which one counts depends on the main
    // type: the icon name for 0 and 1, the target for 2, the id for 3 and 4, and the type alone
    // for 5 and 13.
    static tw::Ref<ItemValue> itemOf(int mainType, uint32_t id, uint32_t target = 0, const char* icon = "") {
        tw::Ref<ItemBase> b(new ItemBase());
        b->m_mainType = mainType;
        b->m_id = id;
        b->m_targetId = target;
        b->m_iconName = icon;
        return ItemValue::create(b.Get());
    }
    // Gives an empty string for null, for a node that is not a sprite and for a sprite without a
    // texture, so a comparison fails cleanly where a direct call would crash.
    static std::string pictureOf(eng::Node* node) {
        auto* s = dynamic_cast<Sprite*>(node);
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }

    // As members the folders exist before SetUp and are removed after TearDown, so they outlast
    // the platform that works in them.
    tw::test::TempDir m_res;
    tw::test::TempDir m_docs;
    tw::test::TempDir m_data;
};

TEST_F(KroUIHelpersTest, PathsComeFromTheTables) {
    // Head numbers are padded to three digits, 7 to "p007", and 0 stands for head 13.
    EXPECT_EQ(KroUI::pathPlayerHead(0), "icon/item/head-p013.png");
    EXPECT_EQ(KroUI::pathPlayerHead(7), "icon/item/head-p007.png");
    EXPECT_EQ(KroUI::pathIconCharacterById(12), "icon/item/head-hero12.png");
    // The table has no row 512, yet the picture is that of hero 12. Id 99 leads to no row either
    // and gives an empty path.
    EXPECT_EQ(KroUI::pathIconCharacterById(512), "icon/item/head-hero12.png");
    EXPECT_EQ(KroUI::pathIconCharacterById(99), "");
    EXPECT_EQ(KroUI::pathIconCharacterById(13), "");  // "../hero12" is no file name of the folder
    EXPECT_EQ(KroUI::pathIconCharacterQuality(3), "");

    // Qualities outside 0 to 4 are held at the nearest end: -3 gets the frame of 0, and 9 that of
    // 4.
    const std::vector<std::pair<int, const char*>> frames = {
        {-3, "common/field-bai.png"}, {0, "common/field-bai.png"}, {1, "common/field-lv.png"},
        {2, "common/field-lan.png"},  {3, "common/field-zi.png"},  {4, "common/field-huang.png"},
        {9, "common/field-huang.png"}};
    for (const auto& f : frames) EXPECT_EQ(KroUI::pathMagneticFrame(f.first), f.second) << f.first;

    const std::vector<std::pair<int, std::string>> byCurrency = {{0, "common/map-mainbutton-jinbi.png"},
                                                                 {1, "common/map-mainbutton-zuanshi.png"},
                                                                 {2, "common/map-mainbutton-ranking.png"},
                                                                 {3, "common/map-mainbuttonpvp.png"},
                                                                 {4, "common/map-mainbuttontour.png"},
                                                                 {5, "common/jinbi_gonghui.png"},
                                                                 {6, "common/map-mainbutton-dpk.png"},
                                                                 {7, ""},
                                                                 {-1, ""}};
    for (const auto& c : byCurrency)
        EXPECT_EQ(KroUI::getMoneyIconWithCurrencyType(c.first), c.second) << c.first;
    // Item types lead to the same pictures as the currencies above, but shifted: 5 and 6 match
    // currencies 0 and 1, and 9 to 13 match 2 to 6, so type 9 is 9 - 7 = 2. Type 7 has a picture
    // of its own, and 8 has none.
    const std::vector<std::pair<int, std::string>> byType = {{5, "common/map-mainbutton-jinbi.png"},
                                                             {6, "common/map-mainbutton-zuanshi.png"},
                                                             {7, "common/map-mainbutton-tili.png"},
                                                             {8, ""},
                                                             {9, "common/map-mainbutton-ranking.png"},
                                                             {10, "common/map-mainbuttonpvp.png"},
                                                             {11, "common/map-mainbuttontour.png"},
                                                             {12, "common/jinbi_gonghui.png"},
                                                             {13, "common/map-mainbutton-dpk.png"},
                                                             {0, ""},
                                                             {-1, ""},
                                                             {14, ""}};
    for (const auto& t : byType) EXPECT_EQ(KroUI::getMoneyIconPath(t.first), t.second) << t.first;
}

TEST_F(KroUIHelpersTest, ItemIconsByMainType) {
    EXPECT_EQ(KroUI::createItemIcon(nullptr), nullptr);
    // The item is a temporary that lives to the end of the statement, long enough for the icon to
    // be built from it. "sword.png" is used as it is, whereas "potion" in the next case gets its
    // ".png" added.
    EXPECT_EQ(pictureOf(KroUI::createItemIcon(itemOf(1, 3, 0, "sword.png").Get())), "icon/item/sword.png");
    EXPECT_EQ(pictureOf(KroUI::createItemIcon(itemOf(0, 3, 0, "potion").Get())), "icon/item/potion.png");
    EXPECT_EQ(pictureOf(KroUI::createItemIcon(itemOf(5, 0).Get())), "icon/item/money_icon_jinbi.png");
    EXPECT_EQ(pictureOf(KroUI::createItemIcon(itemOf(13, 0).Get())), "icon/item/money_icon_dpk.png");
    // Missing pictures and names that are no file names give no icon.
    EXPECT_EQ(KroUI::createItemIcon(itemOf(0, 3, 0, "nothing").Get()), nullptr);
    EXPECT_EQ(KroUI::createItemIcon(itemOf(1, 3, 0, "../common/field-zi.png").Get()), nullptr);
    // Three ways to miss: hero 99 is not in the table, nor is the hero a fragment points to, and
    // equipment 8 would need e8.png, which is not registered. The value after them has no item
    // inside at all.
    EXPECT_EQ(KroUI::createItemIcon(itemOf(4, 99).Get()), nullptr);
    EXPECT_EQ(KroUI::createItemIcon(itemOf(2, 1, 99).Get()), nullptr);
    EXPECT_EQ(KroUI::createItemIcon(itemOf(3, 8).Get()), nullptr);
    tw::Ref<ItemValue> none(new ItemValue());
    EXPECT_EQ(KroUI::createItemIcon(none.Get()), nullptr);

    // A 120 x 150 head becomes a 120 x 120 square from its top, 86 points wide.
    auto* hero = dynamic_cast<Sprite*>(KroUI::createItemIcon(itemOf(4, 512).Get()));
    ASSERT_NE(hero, nullptr);
    // The content size is the cut square, not the drawn size. The scale of 86 / 120, about 0.72,
    // brings it to 86 points on screen.
    EXPECT_EQ(hero->getContentSize(), Size(120, 120));
    EXPECT_FLOAT_EQ(hero->getScaleX(), 86.0f / 120.0f);

    // A hero fragment takes its picture from the target, 12, and not from its own id of 1.
    auto* fragment = dynamic_cast<ClippingNode*>(KroUI::createItemIcon(itemOf(2, 1, 12).Get()));
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(pictureOf(fragment->getStencil()), "common/touxiang-suipian.png");
    EXPECT_EQ(fragment->getContentSize(), Size(90, 100));
    // The stencil is centred in the clipping node: half of 90 x 100.
    EXPECT_EQ(fragment->getStencil()->getPosition(), Vec2(45, 50));
    EXPECT_FLOAT_EQ(fragment->getAlphaThreshold(), 0.5f);
    ASSERT_EQ(fragment->getChildrenCount(), 1);
    Sprite* head = dynamic_cast<Sprite*>(fragment->getChildren().at(0));
    EXPECT_EQ(pictureOf(head), "icon/item/head-hero12.png");
    // Anchored at the middle of its top edge, the head hangs down from its position, so the upper
    // part of the face stays in view.
    EXPECT_EQ(head->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(head->getContentSize(), Size(120, 120));

    // An equipment fragment goes by its own id: 7 becomes e7.png.
    auto* equipFragment = dynamic_cast<ClippingNode*>(KroUI::createItemIcon(itemOf(3, 7).Get()));
    ASSERT_NE(equipFragment, nullptr);
    EXPECT_EQ(equipFragment->getTag(), 6548);
    EXPECT_EQ(equipFragment->getContentSize(), Size(90, 100));
    EXPECT_EQ(pictureOf(equipFragment->getChildren().at(0)), "icon/item/e7.png");
}

TEST_F(KroUIHelpersTest, PlayerHeadsAreClippedAndFramed) {
    std::vector<std::string> lines;
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    eng::ui::Widget* w = KroUI::createPlayerHeadImage(7, 0.5f, 99);
    ASSERT_NE(dynamic_cast<TouchWiget*>(w), nullptr);
    EXPECT_FALSE(w->isSwallowTouches());
    EXPECT_EQ(w->getNormalizedPosition(), Vec2(0.5f, 0.5f));
    // The backing sprite is looked up by its picture, so the test does not depend on where it
    // stands among the widget's children.
    Sprite* back = nullptr;
    for (eng::Node* c : w->getChildren()) {
        if (pictureOf(c) == "common/team-touxiang.png") back = dynamic_cast<Sprite*>(c);
    }
    ASSERT_NE(back, nullptr);
    // The requested scale of 0.5 lands on the backing sprite, and the head and frame inside it
    // shrink along with it.
    EXPECT_FLOAT_EQ(back->getScaleX(), 0.5f);
    ASSERT_EQ(back->getChildrenCount(), 2);
    // Children drawn in order: the clipped head first, the frame second, so that the frame covers
    // the head's edge.
    auto* clip = dynamic_cast<ClippingNode*>(back->getChildren().at(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->getScaleX(), 0.85f);
    EXPECT_EQ(pictureOf(clip->getChildren().at(0)), "icon/item/head-p007.png");
    EXPECT_EQ(pictureOf(back->getChildren().at(1)), "common/map-playerbutton-kuang.png");

    // Head 0 is head 13, which the package lacks: logged, the frame stays empty.
    eng::ui::ImageView* magnetic = KroUI::createPlayerHeadImageForMagnetic(0, 2.0f, 3);
    ASSERT_NE(magnetic, nullptr);
    EXPECT_EQ(magnetic->getTextureFile(), "common/field-black.png");
    // Here the scale goes to the image itself, and the clipping node inside stays at 1.0.
    EXPECT_FLOAT_EQ(magnetic->getScaleX(), 2.0f);
    ClippingNode* emptyClip = nullptr;
    std::vector<std::string> pictures;
    for (eng::Node* c : magnetic->getChildren()) {
        if (!emptyClip) emptyClip = dynamic_cast<ClippingNode*>(c);
        // Pictures are collected only once the clipping node has been met, so a frame placed
        // before the head would be absent from the list and fail the comparison.
        if (emptyClip && c != emptyClip) pictures.push_back(pictureOf(c));  // drawn after the head
    }
    ASSERT_NE(emptyClip, nullptr);
    EXPECT_EQ(emptyClip->getChildrenCount(), 0);
    EXPECT_FLOAT_EQ(emptyClip->getScaleX(), 1.0f);
    // Quality 3 gives the same frame as pathMagneticFrame(3).
    EXPECT_EQ(pictures, std::vector<std::string>{"common/field-zi.png"});
    // Exactly one line: the first head, whose picture exists, logged nothing, and the message
    // names 13, the head actually looked for, rather than the 0 passed in.
    EXPECT_EQ(lines, std::vector<std::string>{"KroUI::createPlayerHeadImage head no exist[13]"});
    // The sink writes to a local vector by reference, so it is taken out before that vector goes.
    eng::setLogSink(nullptr);
}

// The number of displays per bone sets the indexes the card can take: 0 to 4 for the frame, 0 to 2
// for the stars. "character" has two displays, and both are to receive the hero's art.
const char* kCard = R"({"armatures": [{
  "name": "p000", "frameRate": 60,
  "bones": [
    {"name": "card", "displays": ["c0.png", "c1.png", "c2.png", "c3.png", "c4.png"]},
    {"name": "star", "displays": ["s0.png", "s1.png", "s2.png"]},
    {"name": "character", "displays": ["a.png", "b.png"]},
    {"name": "character11", "displays": ["a11.png"]}
  ],
  "movements": [{"name": "stand", "frames": 10}]}]})";

TEST_F(KroUIHelpersTest, TheCommonCardTakesTheHerosFrameStarsAndArt) {
    EXPECT_EQ(KroUI::createCommonCharacterArm(), nullptr);  // its file is not loaded
    std::string error;
    ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("armatures/p000.json",
                                                                                       kCard, &error))
        << error;
    // The hero's sheet is found by the image name and holds two pictures: "-1" for the bone
    // "character" and "-11" for "character11".
    engine->manifest().addSheet("cards/hero12.plist", "cards/hero12.png", Size(256, 256),
                                {{"hero12-1.png", Size(100, 140)}, {"hero12-11.png", Size(100, 140)}});
    eng::Armature* card = KroUI::createCommonCharacterArm();
    ASSERT_NE(card, nullptr);
    tw::Ref<CCharacterData> hero = CCharacterData::create();
    hero->m_image = "hero12";
    hero->m_grade = 7;  // quality 3
    hero->m_startStar = 2;
    KroUI::updateCommonCharacterArm(card, hero.Get());
    EXPECT_EQ(card->getBone("card")->getDisplayIndex(), 3);
    EXPECT_EQ(card->getBone("star")->getDisplayIndex(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* art = dynamic_cast<Sprite*>(card->getBone("character")->getDisplay(i));
        ASSERT_NE(art, nullptr);
        ASSERT_NE(art->getSpriteFrame(), nullptr);
        EXPECT_EQ(art->getSpriteFrame()->getName(), "hero12-1.png");
    }
    auto* art11 = dynamic_cast<Sprite*>(card->getBone("character11")->getDisplay(0));
    EXPECT_EQ(art11->getSpriteFrame()->getName(), "hero12-11.png");
    // The sheet's frames are gone from the cache once the card is dressed, while the sprites on
    // the bones still hold theirs.
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("hero12-1.png"), nullptr);

    // A hero without a sheet leaves the card as it was.
    hero->m_image = "nobody";
    // The grade is changed along with the image: if the frame were updated in spite of the missing
    // sheet, the display index would no longer be 3. A null hero is passed afterwards and has to
    // be ignored.
    hero->m_grade = 0;
    KroUI::updateCommonCharacterArm(card, hero.Get());
    EXPECT_EQ(card->getBone("card")->getDisplayIndex(), 3);
    KroUI::updateCommonCharacterArm(card, nullptr);

    // Bones hung on an armature: a node, or a child armature.
    eng::Node* badge = eng::Node::create();
    // One overload hangs a given node on the bone, the other builds an armature from its name. The
    // bone ignores the movement's data, so a playing movement does not shift it.
    eng::Bone* bone = KroUI::createBone(badge, "badge", 5);
    EXPECT_EQ(bone->getName(), "badge");
    EXPECT_EQ(bone->getLocalZOrder(), 5);
    EXPECT_TRUE(bone->isIgnoreMovementBoneData());
    EXPECT_EQ(bone->getDisplayRenderNode(), badge);
    eng::Bone* child = KroUI::createBone("p000", 2);
    EXPECT_NE(dynamic_cast<eng::Armature*>(child->getDisplayRenderNode()), nullptr);
    // An unknown armature name still yields a bone, but one with nothing to draw. The caller gets
    // no null to check for.
    EXPECT_EQ(KroUI::createBone("unknown", 2)->getDisplayRenderNode(), nullptr);
    // The manager is a singleton, so the description is removed for the tests that follow. It
    // stays until here because createBone("p000") needs it.
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("armatures/p000.json");
}

TEST_F(KroUIHelpersTest, TheReceivedGlowTurnsBehindTheNode) {
    eng::Node* lonely = eng::Node::create();
    // The glow is put into the node's parent, so a node without one gets none.
    EXPECT_EQ(KroUI::createGetAnimate(lonely), nullptr);

    eng::Scene* scene = engine->runScene();
    eng::Node* button = eng::Node::create();
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(Vec2(100, 200));
    scene->addChild(button, 4);
    // Counted before the call to show that the glow becomes a sibling of the button and not its
    // child. Its z order is 4 - 1 = 3, which draws it behind, and position and anchor are those of
    // the button.
    const ssize_t before = scene->getChildrenCount();
    Sprite* glow = KroUI::createGetAnimate(button);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), before + 1);
    EXPECT_EQ(glow->getParent(), scene);
    EXPECT_EQ(glow->getLocalZOrder(), 3);
    EXPECT_EQ(glow->getPosition(), Vec2(100, 200));
    EXPECT_EQ(glow->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // 90 degrees in 0.5 s, a 0.2 s pause, again.
    engine->advance(0.5f);
    // The half degree of tolerance allows for the clock moving in whole frames. The second check,
    // after the pause, expects the same angle, and the third comes at 1.2 s with the turns added
    // up: 90 + 90 = 180.
    EXPECT_NEAR(glow->getRotation(), 90.0f, 0.5f);
    engine->advance(0.2f);
    EXPECT_NEAR(glow->getRotation(), 90.0f, 0.5f);
    engine->advance(0.5f);
    EXPECT_NEAR(glow->getRotation(), 180.0f, 0.5f);
}

TEST_F(KroUIHelpersTest, GrayAndNormalProgramsAreBuiltAnewEachTime) {
    KroUI::addShader();
    eng::GLProgram* cached = eng::GLProgramCache::getInstance()->getGLProgram("gray");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getFragmentSource(), KroUI::kGrayFragmentSource);
    EXPECT_TRUE(cached->isLinked());

    Sprite* s = Sprite::create();
    // The sprite is in no scene, so this reference keeps it alive through the test.
    eng::RefPtr<Sprite> keep(s);
    KroUI::setGrayWithNode(nullptr, true);
    KroUI::setGrayWithNode(s, true);
    eng::GLProgram* gray = s->getGLProgram();
    ASSERT_NE(gray, nullptr);
    // The sprite gets a program of its own with the same source as the cached one. The check by
    // pointer tells the two apart.
    EXPECT_NE(gray, cached);
    EXPECT_EQ(gray->getFragmentSource(), KroUI::kGrayFragmentSource);
    // Position, colour and texture coordinates must sit at 0, 1 and 2, where the vertex data is
    // supplied. In OpenGL a bound location takes effect when the program is linked, so the binding
    // has to come before the link.
    EXPECT_EQ(gray->getAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_POSITION), 0);
    EXPECT_EQ(gray->getAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_COLOR), 1);
    EXPECT_EQ(gray->getAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_TEX_COORD), 2);
    EXPECT_TRUE(gray->isLinked());
    // Going back to normal also assigns a newly built program with the default fragment source,
    // and it has to be linked like the gray one.
    KroUI::setGrayWithNode(s, false);
    EXPECT_EQ(s->getGLProgram()->getFragmentSource(), eng::GLProgram::DEFAULT_FRAGMENT_SOURCE);
    EXPECT_TRUE(s->getGLProgram()->isLinked());

    // From files: both named, only the fragment, neither; a missing file gives none.
    EXPECT_EQ(KroUI::createGrayShader(), nullptr);
    // Asked before the files are registered, to show the null result; the same calls succeed once
    // they are there.
    EXPECT_EQ(KroUI::createShaderByFileWithVertFrag("shaders/glow"), nullptr);
    engine->manifest().addFile("shaders/sprite_gray.fsh");
    engine->manifest().addFile("shaders/glow.vsh");
    engine->manifest().addFile("shaders/glow.fsh");
    ASSERT_NE(KroUI::createGrayShader(), nullptr);
    // Just a fragment file is given for the gray shader, so the engine's default vertex source
    // fills the gap.
    EXPECT_EQ(KroUI::createGrayShader()->getVertexSource(), eng::GLProgram::DEFAULT_VERTEX_SOURCE);
    // The name comes without an extension: ".vsh" and ".fsh" are added to find the pair.
    eng::GLProgram* glow = KroUI::createShaderByFileWithVertFrag("shaders/glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getVertexFile(), "shaders/glow.vsh");
    EXPECT_EQ(glow->getFragmentFile(), "shaders/glow.fsh");
    EXPECT_EQ(KroUI::createNormalShader()->getVertexSource(), eng::GLProgram::DEFAULT_VERTEX_SOURCE);
}

}  // namespace
