// An image view: its image scaled into its bounds.
#pragma once

#include "host/ui/Image.h"
#include "host/ui/View.h"

namespace host::ui {

class ImageView : public View
{
  public:
    using View::View;
    explicit ImageView(ImageRef image, const Rect& frame = Rect()) : View(frame), image_(std::move(image)) {}
    const char* className() const override { return "UIImageView"; }

    const ImageRef& image() const { return image_; }
    // Only replaces the image; no redraw or layout is requested here.
    void setImage(ImageRef image) { image_ = std::move(image); }

    void draw(Canvas& canvas) override;
    // A set image dumps nothing and a missing one dumps "(no image)", so dumps show where an image
    // is absent.
    std::string dumpTexts() const override { return image_ ? "" : "(no image)"; }

  private:
    ImageRef image_;
};

} // namespace host::ui
