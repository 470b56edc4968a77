/*
 * Tests resource handling against real files in a temporary folder, together with entries that
 * exist in the manifest alone. The fixture points the engine's package root at "assets" and its
 * writable folder at "rw" inside that folder, then the tests go through the file utilities, the
 * texture, sprite frame and shader caches, and the audio engine. Later layers depend on the first:
 * a texture, sheet or shader is found through the search paths or the manifest. Counters and
 * journals kept by the engine let the tests check how an answer was reached, not just what it was.
 */
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// A real folder for the test: the package root and the writable folder live in it.
class TempDir {
  public:
    // mkdtemp overwrites the X characters in place, so the template must be a writable array and
    // not a pointer to a literal.
    TempDir() {
        char tmpl[] = "/tmp/eng_res_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    // An ofstream does not create folders, so the parent is made first: for "dat/a.dat" that is
    // path + "/dat", and for a name without a slash it is path itself. The temporary stream closes
    // at the end of its statement, so the data is written out when the method returns.
    void write(const std::string& rel, const std::string& data) const {
        std::string full = path + "/" + rel;
        std::string dir = full.substr(0, full.rfind('/'));
        std::system(("mkdir -p '" + dir + "'").c_str());
        std::ofstream(full, std::ios::binary) << data;
    }
    // A real PNG written by libpng.
    void writePng(const std::string& rel, int w, int h) const {
        // The empty file is there for its folder, which must exist before libpng opens the same
        // path and overwrites it.
        write(rel, "");
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = static_cast<png_uint_32>(w);
        img.height = static_cast<png_uint_32>(h);
        img.format = PNG_FORMAT_RGBA;
        // RGBA takes four bytes a pixel, so a 37 by 19 image needs 2812 bytes.
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0x7f);
        // A row stride of 0 lets libpng work it out from the width and format. A failed ASSERT
        // leaves this helper but not the test that called it.
        ASSERT_NE(png_image_write_to_file(&img, (path + "/" + rel).c_str(), 0, pixels.data(), 0, nullptr), 0);
    }
    std::string path;
};

class ResourcesTest : public test::EngineTest {
  protected:
    // Reads dir, so it can be called only once the fixture's own members are constructed.
    test::EngineOptions options() const override {
        test::EngineOptions o;
        o.resourceRoot = dir.path + "/assets";
        o.writablePath = dir.path + "/rw";
        // The async test counts its steps by this number: a load completes on the third step after
        // it was asked for.
        o.asyncLoadFrames = 3;
        return o;
    }
    TempDir dir;
    FileUtils* fu() { return FileUtils::getInstance(); }
    TextureCache* tc() { return engine->director()->getTextureCache(); }
};

TEST_F(ResourcesTest, SearchPathsPutDownloadedFilesFirst) {
    dir.write("assets/dat/a.dat", "package");
    dir.write("assets/publish/only_publish.txt", "publish");
    dir.write("rw/Resources/dat/a.dat", "downloaded");
    // The path comes back with a slash at its end, which is why the tests append folder names to
    // it directly.
    const std::string w = fu()->getWritablePath();
    EXPECT_EQ(w, dir.path + "/rw/");
    // The game's start-up order: "publish" last, then the two writable folders in front.
    fu()->addSearchPath("publish");
    // Passing true puts a path in front of those already there, so of these two the one added last
    // is searched first.
    fu()->addSearchPath(w + "Resources/publish", true);
    fu()->addSearchPath(w + "Resources", true);
    // The list holds resolved paths: "publish" has been joined to the package root, and the paths
    // added without a final slash have gained one.
    std::vector<std::string> expected = {w + "Resources/", w + "Resources/publish/", dir.path + "/assets/",
                                         dir.path + "/assets/publish/"};
    EXPECT_EQ(fu()->getSearchPaths(), expected);
    // The paths fed back are already absolute; joining them to the root a second time would show
    // up as a difference here.
    fu()->setSearchPaths(fu()->getSearchPaths());  // a round trip keeps them
    EXPECT_EQ(fu()->getSearchPaths(), expected);

    EXPECT_EQ(fu()->getStringFromFile("dat/a.dat"), "downloaded");
    EXPECT_EQ(fu()->fullPathForFilename("dat/a.dat"), w + "Resources/dat/a.dat");
    EXPECT_EQ(fu()->getStringFromFile("only_publish.txt"), "publish");
    EXPECT_TRUE(fu()->isFileExist("only_publish.txt"));
    EXPECT_FALSE(fu()->isFileExist("nothing.txt"));
    // A name that is not found gives an empty path and not the name itself, so callers can test
    // for empty.
    EXPECT_EQ(fu()->fullPathForFilename("nothing.txt"), "");
    std::string out;
    EXPECT_FALSE(fu()->getContents("nothing.txt", &out));
    // Ten bytes is the length of "downloaded"; the package's copy has seven, so the size also
    // comes from the first match in search order.
    EXPECT_EQ(fu()->getFileSize("dat/a.dat"), 10);
    // Neither x nor x/y exists yet, so the missing parents have to be created too.
    EXPECT_TRUE(fu()->createDirectory(w + "x/y/z"));
    EXPECT_TRUE(fu()->isDirectoryExist(w + "x/y/z"));
}

// The file utilities remember misses as well as hits. A remembered miss must be dropped when the
// file could have appeared, or a freshly downloaded resource would stay invisible. The loop runs
// the same check for five ways of appearing: miss, repeated miss without probing, appearance, hit.
TEST_F(ResourcesTest, ALookUpIsRememberedUntilSomethingCouldChangeItsAnswer) {
    const std::string w = fu()->getWritablePath();
    fu()->addSearchPath(w + "Resources", true);
    fu()->addSearchPath("publish");
    // Each way a missing file may come into being, and what makes the file utilities forget.
    struct Case {
        const char* how;
        std::function<void(const std::string& name)> appear;
    };
    const std::vector<Case> cases = {
        {"written into a searched folder by others, then the cache purged",
         [&](const std::string& n) {
             dir.write("rw/Resources/" + n, "new");
             fu()->purgeCachedEntries();
         }},
        {"written through the file utilities",
         [&](const std::string& n) { fu()->writeStringToFile("x", w + "Resources/" + n); }},
        {"listed in the manifest", [&](const std::string& n) { fu()->getManifest().addFile(n); }},
        {"the manifest replaced",
         [&](const std::string& n) {
             // The manifest is copied, changed and assigned back through the reference, so the
             // change reaches the file utilities as a whole-object assignment and not as an
             // addFile call on their own manifest.
             ResourceManifest m = fu()->getManifest();
             m.addFile(n);
             fu()->getManifest() = m;
         }},
        {"in a folder added to the search paths",
         [&](const std::string& n) {
             // The file is in place before its folder is searched, so adding the path is the event
             // that must clear the remembered miss.
             dir.write("rw/extra/" + n, "extra");
             fu()->addSearchPath(w + "extra");
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].how);
        // A new name for each round, late0.png to late4.png, keeps an answer remembered in one
        // round from deciding the next.
        const std::string name = "late" + std::to_string(i) + ".png";
        EXPECT_FALSE(fu()->isFileExist(name));
        // Taken after the first miss, which has to probe the folders, so that the hundred repeats
        // are measured alone.
        const FileUtils::Counts before = fu()->counts();
        for (int again = 0; again < 100; ++again) EXPECT_FALSE(fu()->isFileExist(name));
        // Asked a hundred times, the folders were not probed again.
        EXPECT_EQ(before.fileChecks, fu()->counts().fileChecks);
        EXPECT_EQ(before.remembered + 100, fu()->counts().remembered);
        cases[i].appear(name);
        EXPECT_TRUE(fu()->isFileExist(name));
    }
    // A file found is remembered where it was found; a newer copy in an earlier search path (the
    // resource update's folder) wins once the update says so.
    dir.write("assets/icon.png", "package");
    fu()->purgeCachedEntries();
    EXPECT_EQ(fu()->fullPathForFilename("icon.png"), dir.path + "/assets/icon.png");
    const uint64_t checks = fu()->counts().fileChecks;
    EXPECT_EQ(fu()->getStringFromFile("icon.png"), "package");
    EXPECT_EQ(checks + 1, fu()->counts().fileChecks);  // the read's own check of the file it opens
    // Written behind the file utilities' back into the folder searched first. The purge that
    // follows makes them look again instead of going on with the remembered package path.
    dir.write("rw/Resources/icon.png", "updated");
    fu()->purgeCachedEntries();
    EXPECT_EQ(fu()->getStringFromFile("icon.png"), "updated");
}

TEST_F(ResourcesTest, ManifestTextAndItsErrors) {
    ResourceManifest m;
    std::string error;
    ASSERT_TRUE(
        m.loadFromString("# the package\n"
                         "image zhujiemian/bg02.png 640 1136\n"
                         "sheet cards/hero.plist cards/hero.png 512 256\n"
                         "frame cards/hero.plist hero-1.png 120 160  # first\n"
                         "sound sound/click.mp3\n"
                         "font fonts/hk.TTF\n"
                         "file shaders/sprite_gray_alpha.fsh\n",
                         &error))
        << error;
    // A size in the manifest stands for the image itself; no such file exists in the test folder.
    EXPECT_EQ(m.find("zhujiemian/bg02.png")->size, Size(640, 1136));
    EXPECT_EQ(m.find("cards/hero.plist")->frames.size(), 1u);
    // One "sheet" line makes two entries, the plist and its image, so the image can also be found
    // under its own name.
    EXPECT_EQ(m.find("cards/hero.png")->kind, ResourceManifest::Kind::IMAGE);
    EXPECT_TRUE(m.contains("fonts/hk.TTF"));
    const size_t before = m.size();
    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"image a.png 10\n", "line 1: image needs"},
        {"image a.png ten 10\n", "line 1: image needs"},
        {"\nframe x.plist f.png 1 1\n", "line 2: frame before its sheet"},
        {"image a.png -5 5\n", "line 1"},
        {"picture a.png\n", "line 1: unknown kind"},
        {"sound\n", "line 1: the entry needs"},
    };
    for (const Bad& b : bad) {
        // The same manifest is used for the bad texts in turn, so its size after a failure shows
        // whether entries were lost or half a text was taken in.
        EXPECT_FALSE(m.loadFromString(b.text, &error)) << b.text;
        EXPECT_EQ(error.find(b.message), 0u) << error;
        EXPECT_EQ(m.size(), before) << "a failed load keeps what was there";
    }
    EXPECT_FALSE(m.loadFromFile(dir.path + "/none.txt", &error));
}

TEST_F(ResourcesTest, TexturesFromTheManifestAndFromRealFiles) {
    Scene* scene = engine->runScene();
    // There is no such file on disk: the texture gets its size from this entry. The PNG below is
    // the opposite case, a real file the manifest does not list.
    engine->manifest().addImage("common/redspot.png", Size(24, 24));
    dir.writePng("rw/Resources/icon/real.png", 37, 19);
    fu()->addSearchPath(fu()->getWritablePath() + "Resources", true);

    Texture2D* listed = tc()->addImage("common/redspot.png");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->getContentSize(), Size(24, 24));
    EXPECT_EQ(tc()->addImage("common/redspot.png"), listed) << "cached";
    Texture2D* real = tc()->addImage("icon/real.png");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->getContentSize(), Size(37, 19)) << "size read from the PNG header";
    EXPECT_EQ(tc()->addImage("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    Sprite* s = Sprite::create("common/redspot.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(24, 24));
    // The journal has one entry per request, cached and failed ones included: two for the listed
    // image, one for the real one, one for the missing one and two from Sprite::create. Index 3 is
    // therefore the first request for missing.png.
    ASSERT_EQ(tc()->getJournal().size(), 6u);
    EXPECT_EQ(tc()->getJournal()[3].path, "missing.png");
    EXPECT_FALSE(tc()->getJournal()[3].ok);

    // Unused textures go; one a sprite shows stays.
    scene->addChild(s);
    // The sprite must be in the scene before this step, since the pool drops its reference at the
    // frame's end. The step also clears references the pool holds, which could otherwise make a
    // texture look used.
    engine->step();
    tc()->removeUnusedTextures();
    EXPECT_EQ(tc()->getTextureCount(), 1u);
    EXPECT_EQ(tc()->getTextureForKey("common/redspot.png"), listed);
}

TEST_F(ResourcesTest, AsyncLoadsCompleteOnTheEngineThreadAfterTheConfiguredFrames) {
    engine->manifest().addImage("zhujiemian/bg02.png", Size(640, 1136));
    engine->runScene();
    std::vector<std::string> done;
    // The callbacks capture done by reference, so it has to live until the loads are finished or
    // unbound. The ASSERT inside leaves the callback only.
    tc()->addImageAsync("zhujiemian/bg02.png", [&](Texture2D* t) {
        ASSERT_NE(t, nullptr);
        done.push_back("ok");
        // A load asked for from a completion waits its own frames.
        tc()->addImageAsync("broken.png", [&](Texture2D* t2) { done.push_back(t2 ? "?" : "failed"); });
    });
    // Two of the three configured frames: one too few, so nothing may have arrived yet.
    engine->step(2);
    EXPECT_TRUE(done.empty());
    engine->step();
    EXPECT_EQ(done, (std::vector<std::string>{"ok"}));
    // The nested load was asked for during the third frame, so its own three frames end with the
    // sixth, one step after these two.
    engine->step(2);
    EXPECT_EQ(done.size(), 1u);
    engine->step();
    EXPECT_EQ(done, (std::vector<std::string>{"ok", "failed"})) << "a failed load still completes";
    tc()->addImageAsync("zhujiemian/bg02.png", [&](Texture2D*) { done.push_back("unbound"); });
    // Three steps would be enough for the load to complete; done staying at 2 shows that unbinding
    // dropped the callback.
    tc()->unbindImageAsync("zhujiemian/bg02.png");
    engine->step(3);
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(ResourcesTest, SheetsGiveSpriteFrames) {
    // The manifest describes the sheet and its frames, so no plist or PNG file is needed.
    engine->manifest().addSheet("cards/hero.plist", "cards/hero.png", Size(256, 256),
                                {{"hero-1.png", Size(100, 120)}, {"hero-11.png", Size(60, 60)}});
    SpriteFrameCache* sfc = SpriteFrameCache::getInstance();
    EXPECT_FALSE(sfc->addSpriteFramesWithFile("cards/none.plist"));
    // Frames can be found by name only after their sheet was added; until then creation gives
    // null.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("hero-1.png"), nullptr);
    ASSERT_TRUE(sfc->addSpriteFramesWithFile("cards/hero.plist"));
    EXPECT_TRUE(sfc->isSpriteFramesWithFileLoaded("cards/hero.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("hero-1.png");
    ASSERT_NE(s, nullptr);
    // The sprite takes the size of its frame, while its texture is the whole 256 by 256 sheet.
    EXPECT_EQ(s->getContentSize(), Size(100, 120));
    EXPECT_EQ(s->getTexture()->getContentSize(), Size(256, 256));
    EXPECT_TRUE(s->setSpriteFrame("hero-11.png"));
    EXPECT_EQ(s->getContentSize(), Size(60, 60));
    // An unknown name is refused and leaves the current frame alone, as the last check of this
    // test relies on.
    EXPECT_FALSE(s->setSpriteFrame("nope.png"));
    // Takes the frames out of the cache. The sprite holds its current one itself, so it can go on
    // being drawn.
    sfc->removeSpriteFramesFromFile("cards/hero.plist");
    EXPECT_EQ(sfc->getSpriteFrameByName("hero-1.png"), nullptr);
    EXPECT_EQ(s->getSpriteFrame()->getName(), "hero-11.png") << "the sprite keeps its frame";
}

TEST_F(ResourcesTest, ShaderProgramsFromFilesAndTheCache) {
    dir.write("assets/shaders/sprite_gray_alpha.fsh", "void main() {}\n");
    // The vertex shader is known from the manifest alone and the fragment shader is a real file
    // outside it; a program can be built from the two together.
    engine->manifest().addFile("shaders/listed.vsh");
    EXPECT_EQ(GLProgram::createWithFilenames("shaders/missing.vsh", "shaders/sprite_gray_alpha.fsh"),
              nullptr);
    GLProgram* p = GLProgram::createWithFilenames("shaders/listed.vsh", "shaders/sprite_gray_alpha.fsh");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getFragmentSource(), "void main() {}\n");
    // In OpenGL a bound attribute location takes effect at the next link, so the binding comes
    // first and is read back afterwards.
    p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    EXPECT_TRUE(p->link());
    EXPECT_EQ(p->getAttribLocation("a_position"), 0);
    GLProgramCache::getInstance()->addGLProgram(p, "gray");
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("gray"), p);
    // This program was never added by the test: the cache supplies its built-in programs itself.
    EXPECT_NE(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
        nullptr);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("nope"), nullptr);
    Sprite* s = Sprite::create();
    s->setGLProgram(p);
    EXPECT_EQ(s->getGLProgram(), p);
}

TEST_F(ResourcesTest, AudioRecordsEveryCall) {
    AudioEngine* a = AudioEngine::getInstance();
    a->playBackgroundMusic("sound/bg_main.mp3", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    // Volumes above the range are cut to 1.
    a->setEffectsVolume(1.5f);
    EXPECT_EQ(a->getEffectsVolume(), 1.0f);
    a->preloadEffect("sound/click.mp3");
    EXPECT_TRUE(a->isEffectPreloaded("sound/click.mp3"));
    unsigned id = a->playEffect("sound/click.mp3");
    EXPECT_NE(id, 0u);
    a->unloadEffect("sound/click.mp3");
    a->stopBackgroundMusic();
    std::vector<std::string> ops;
    // Each entry becomes "op path". A call without a path leaves a trailing space, while pause,
    // resume and stop carry the path of the current music although the caller gave none. The
    // queries made above leave no entry.
    for (const auto& c : engine->audioJournal()) ops.push_back(c.op + " " + c.path);
    EXPECT_EQ(ops, (std::vector<std::string>{
                       "playBackgroundMusic sound/bg_main.mp3", "pauseBackgroundMusic sound/bg_main.mp3",
                       "resumeBackgroundMusic sound/bg_main.mp3", "setEffectsVolume ",
                       "preloadEffect sound/click.mp3", "playEffect sound/click.mp3",
                       "unloadEffect sound/click.mp3", "stopBackgroundMusic sound/bg_main.mp3"}));
    EXPECT_TRUE(engine->audioJournal()[0].loop);
}

}  // namespace
}  // namespace eng
