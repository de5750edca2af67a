// Every screen of the user centre drawn with the system font on a phone and a tablet in both
// orientations, its texts measured as the canvas draws them: no text is cut (lines left out,
// taller than its frame or clipped by a view) and none overlaps another element (a control,
// image or text it does not sit on, or the edge of a view it crosses). With
// USER_VIEWS_PNG_DIR set, each drawing is also written there as a PNG to look at.
#include "tests/userviews/UserViewsTest.h"

#include <png.h>

#include <cstdlib>
#include <sstream>

#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/ImageView.h"
#include "host/ui/Label.h"
#include "host/ui/TextField.h"
#include "host/ui/TextMeasurer.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"

namespace {

using host::ui::Rect;
using host::ui::View;

// Half a point of slack: glyph bounds are rounded to pixels.
constexpr float kSlack = 0.5f;

bool within(const Rect& inner, const Rect& outer)
{
    return inner.x() >= outer.x() - kSlack && inner.y() >= outer.y() - kSlack &&
           inner.maxX() <= outer.maxX() + kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool meets(const Rect& a, const Rect& b)
{
    const Rect common = a.intersection(b);
    return common.width() > kSlack && common.height() > kSlack;
}

std::string describe(const Rect& r)
{
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    return out.str();
}

// A visible view that shows something of its own, with its frame in window points.
struct Element
{
    const View* view;
    Rect frame;   // the part of it that shows
    Rect whole;   // all of it
    bool content; // a control, image or text
};

void collect(const View& view, Rect visible, std::vector<Element>* out)
{
    if (view.isHidden() || view.alpha() <= 0.0f)
        return;
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    if (view.clipsToBounds())
        visible = visible.intersection(frame);
    const bool content = dynamic_cast<const host::ui::Control*>(&view) ||
                         dynamic_cast<const host::ui::ImageView*>(&view) || dynamic_cast<const host::ui::Label*>(&view);
    out->push_back({&view, frame.intersection(visible), frame, content});
    for (const View::Ref& child : view.subviews())
        collect(*child, visible, out);
}

// The faults of one text: cut, or over an element it does not sit on.
std::vector<std::string> faultsOf(const host::ui::TextRun& run, const std::vector<Element>& elements)
{
    std::vector<std::string> faults;
    if (!meets(run.ink, run.clip))
        return faults; // out of sight, as on a page of a scroll view not shown
    const std::string what = "\"" + run.text + "\" " + describe(run.ink);
    if (run.linesDropped)
        faults.push_back(what + " does not fit on its lines in " + describe(run.box));
    if (!within(run.ink, run.box))
        faults.push_back(what + " is larger than its frame " + describe(run.box));
    if (!within(run.ink, run.clip))
        faults.push_back(what + " is cut by the clip " + describe(run.clip));
    const Rect shown = run.box.intersection(run.clip);
    for (const Element& e : elements) {
        if (e.frame.isEmpty() || !meets(run.ink, e.frame))
            continue;
        // Views the text sits on (its own, its box, the panels under it) hold the whole box.
        if (within(shown, e.whole))
            continue;
        if (within(e.frame, shown) && !e.content)
            continue; // a plain view inside the text's own box (a control's parts)
        faults.push_back(what + " overlaps " + e.view->className() + " " + e.view->accessId() + " " +
                         describe(e.frame));
    }
    return faults;
}

void writePng(const std::string& path, const host::ui::Canvas& canvas)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = canvas.width();
    image.height = canvas.height();
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            for (uint8_t c : canvas.pixel(x, y))
                rgba.push_back(c);
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
}

// The screens as they are made, and with the texts the flows put on their code buttons.
std::vector<userviews::Screen> screensToMeasure()
{
    std::vector<userviews::Screen> screens = userviews::kitScreens();
    screens.push_back({"JQLoginV with its code button", [] {
                           auto login = host::ui::make<JQLoginV>();
                           login->btnMsgCode().setHidden(false);
                           login->btnMsgCode().setTitle("点击获取验证码");
                           return login;
                       }});
    const auto waiting = [](auto view) {
        view->btnMsgCode().setTitle("等待180s");
        return view;
    };
    screens.push_back({"JQFindPassword waiting", [waiting] { return waiting(host::ui::make<JQFindPassword>()); }});
    screens.push_back({"JQBindPhoneNoV waiting", [waiting] { return waiting(host::ui::make<JQBindPhoneNoV>()); }});
    screens.push_back({"JQPasswordForResetBindNoV waiting",
                       [waiting] { return waiting(host::ui::make<JQPasswordForResetBindNoV>()); }});
    return screens;
}

using TextBounds = userviews::UserViewsTest;

TEST_F(TextBounds, NoTextIsCutOrOverlapsAnotherElementOnAnyScreen)
{
    host::ui::TextMeasurer::setCurrent(nullptr); // the system font, as a player sees the screens
    const char* pngDir = std::getenv("USER_VIEWS_PNG_DIR");
    for (const userviews::Screen& screen : screensToMeasure()) {
        for (const userviews::ScreenLayout& l : userviews::kScreenLayouts) {
            showScreen(screen, l);
            std::vector<Element> elements;
            collect(*window, window->bounds(), &elements);
            host::ui::Canvas canvas(static_cast<int>(window->bounds().width()) * 2,
                                    static_cast<int>(window->bounds().height()) * 2, 2.0f);
            canvas.clear(host::ui::Color::rgb(40, 40, 40));
            std::vector<std::string> faults;
            canvas.setTextObserver([&](const host::ui::TextRun& run) {
                for (const std::string& fault : faultsOf(run, elements))
                    faults.push_back(fault);
            });
            window->drawTree(canvas);
            if (pngDir)
                writePng(std::string(pngDir) + "/" + screen.name + " " + l.label + ".png", canvas);
            for (const std::string& fault : faults)
                ADD_FAILURE() << screen.name << ", " << l.label << ": " << fault;
        }
    }
}

} // namespace
