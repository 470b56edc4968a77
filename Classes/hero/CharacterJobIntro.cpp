/*
 * Two popups share one filler, fillJobTip, and one tip layout. CharacterJobIntro hangs a TouchTip
 * on each job image; the tip gets its content from createJobTip, and its shown callback then
 * shifts that content by an amount set per job. JobTip loads the same layout for itself and keeps
 * the close button in use. Jobs count from 1 in calls and from 0 in the arrays, so each array
 * access uses job - 1.
 */
#include "Classes/hero/CharacterJobIntro.h"

#include <cstdio>

#include "Classes/hero/HeroGrowth.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "shuxing.csb";
const char* const kTipLayout = "job_tips.csb";
// In job order: entry 0 belongs to job 1. The same index picks the offsets in kTipOffsets and the
// slot in m_tips, so reordering one means reordering the others.
const char* const kJobImages[CharacterJobIntro::kJobs] = {"Image_qshu", "Image_tfa", "Image_qfang",
                                                          "Image_tfang"};
// Runs parallel to the four numbers from HeroGrowth::jobPictures: the number at index 3 goes to
// "Image_datu".
const char* const kPictureNames[4] = {"Image_xiaotu1", "Image_xiaotu2", "Image_xiaotu3", "Image_datu"};
// How far each job's tip moves from the standard placement, in parts of its frame's size.
const float kTipOffsets[CharacterJobIntro::kJobs][2] = {{0, 1}, {0, 0.3f}, {0.15f, 0.625f}, {-0.15f, 0.625f}};

using eng::ui::Helper;

}  // namespace

CharacterJobIntro* CharacterJobIntro::create() {
    auto* box = new CharacterJobIntro();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool CharacterJobIntro::init() {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (auto* close = Helper::seekByName<eng::ui::Widget*>(root, "Button_close")) registerBtnClose(close);
    for (int job = 1; job <= kJobs; ++job) {
        auto* image = Helper::seekByName<eng::ui::Widget*>(root, kJobImages[job - 1]);
        // A layout without this image loses only this job's tip; the loop goes on and the slot in
        // m_tips stays null.
        if (!image) continue;
        image->setTouchEnabled(true);
        TouchTip* tip = TouchTip::create(
            image,
            [job](eng::ui::Widget* w, unsigned) { return createJobTip(w, static_cast<unsigned>(job)); },
            kTipData);
        if (!tip) continue;
        const float dx = kTipOffsets[job - 1][0];
        const float dy = kTipOffsets[job - 1][1];
        // The offsets are captured by value because the callback outlives this loop pass. For job
        // 3, a frame of 400 by 200 moves the tip 0.15 * 400 = 60 to the right and 0.625 * 200 =
        // 125 up.
        tip->m_shownCallback = [dx, dy](TouchTip*, eng::ui::Widget* node) {
            if (!node) return;
            auto* frame = Helper::seekByName<eng::ui::Widget*>(node, "Image_1_0");
            if (!frame) return;
            const eng::Size size = frame->getContentSize();
            node->setPosition(node->getPosition() + eng::Vec2(dx * size.width, dy * size.height));
        };
        image->setUserObject(tip);
        m_tips[job - 1] = tip;
    }
    setName("CharacterJobIntro");
    return true;
}

void CharacterJobIntro::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    if (!w) return;
    for (int job = 1; job <= kJobs; ++job)
        if (w->getName() == kJobImages[job - 1])
            if (JobTip* tip = JobTip::create(job)) GameApp::getInstance()->showPopBox(tip, true);
}

// False means there is nothing to show, for a null layout or a job without pictures, and both
// callers then give up their content. A missing label or image is only skipped and the result is
// still true.
bool CharacterJobIntro::fillJobTip(eng::Node* layout, int job) {
    const int* pictures = HeroGrowth::jobPictures(job);
    if (!layout || !pictures) return false;
    if (auto* name = Helper::seekByName<eng::ui::ImageView*>(layout, "Image_jobname"))
        name->loadTexture(std::string("tanchuang/") + HeroGrowth::jobPicture(job));
    if (auto* motto = Helper::seekByName<eng::ui::Text*>(layout, "Label_jieshi"))
        motto->setString(HeroGrowth::jobMotto(job));
    for (int i = 0; i < 4; ++i) {
        // Room enough for any int: 13 characters before the number, at most 11 for it, 4 after and
        // the terminator make 29.
        char file[40];
        std::snprintf(file, sizeof file, "touxiang/job-%d.png", pictures[i]);
        if (auto* image = Helper::seekByName<eng::ui::ImageView*>(layout, kPictureNames[i]))
            image->loadTexture(file);
    }
    return true;
}

eng::Node* CharacterJobIntro::createJobTip(eng::ui::Widget*, unsigned job) {
    eng::Node* layout = eng::ui::LayoutReader::createNode(kTipLayout);
    // A layout that failed to load arrives here as null; fillJobTip tests for that, so a bad
    // layout and a bad job both end in null.
    if (!fillJobTip(layout, static_cast<int>(job))) return nullptr;
    // Nothing is registered on this button here, unlike in JobTip::init, so it must not be seen.
    if (auto* close = Helper::seekByName<eng::ui::Widget*>(layout, "Button_guanbi_0"))
        close->setVisible(false);
    return layout;
}

JobTip* JobTip::create(int job) {
    auto* box = new JobTip();
    if (!box->init(job)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool JobTip::init(int job) {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kTipLayout));
    // The layout is filled before it is added, so a refused job leaves the box without a child and
    // create deletes it.
    if (!root || !CharacterJobIntro::fillJobTip(root, job)) return false;
    m_job = job;
    addChild(root);
    if (auto* frame = Helper::seekByName<eng::ui::Widget*>(root, "Image_1_0"))
        addTouchEventListener(root, frame);
    if (auto* close = Helper::seekByName<eng::ui::Widget*>(root, "Button_guanbi_0")) registerBtnClose(close);
    return true;
}
