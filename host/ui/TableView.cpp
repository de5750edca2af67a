/*
 * Builds table rows and turns taps on them into selection or accessory events for the table's
 * delegate. reloadData rebuilds every cell from the data source, stacks them top to bottom in
 * section order and sets the scroll content to their total height. Each cell keeps a back pointer
 * to the table and its index path, which its touch handling uses to call selectRow or
 * accessoryTapped.
 */
#include "host/ui/TableView.h"

#include <cmath>

#include "host/ui/Canvas.h"

namespace host::ui {

namespace {
// Width kept at the right end of a cell for the accessory, 10 points in from the edge; layout,
// drawing and the accessory tap test all use it.
constexpr float kAccessoryWidth = 30.0f;
}

TableViewCell::TableViewCell() : textLabel_(make<Label>()), imageView_(make<ImageView>())
{
    setBackgroundColor(Color::rgb(255, 255, 255));
    textLabel_->setAccessId("UITableViewCell.textLabel");
    addSubview(imageView_);
    addSubview(textLabel_);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    const float w = frame().width(), h = frame().height();
    float x = 15.0f;
    if (imageView_->image()) {
        const Size s = imageView_->image()->size();
        imageView_->setFrame(Rect(x, (h - s.height) / 2, s.width, s.height));
        x += s.width + 10;
    }
    const bool hasAccessory = accessoryView_ || accessory_ != Accessory::None;
    // With a 20x20 image in a 320x44 cell, the label starts at 45 and is 235 wide with an
    // accessory, or 260 without.
    textLabel_->setFrame(Rect(x, 0, w - x - (hasAccessory ? kAccessoryWidth + 10 : 15), h));
    if (accessoryView_) {
        const Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(Rect(w - s.width - 10, (h - s.height) / 2, s.width, s.height));
    }
}

void TableViewCell::draw(Canvas& canvas)
{
    View::draw(canvas);
    const float w = frame().width(), h = frame().height();
    if (selected_)
        canvas.fillRect(Rect(0, 0, w, h), Color::rgb(217, 217, 217));
    if (accessory_ == Accessory::None || accessoryView_)
        return;
    const Color grey = Color::rgb(170, 170, 170);
    const float cx = w - 10 - kAccessoryWidth / 2, cy = h / 2;
    if (accessory_ == Accessory::DetailDisclosureButton)
        canvas.strokeRect(Rect(cx - 9, cy - 9, 18, 18), Color::rgb(0, 122, 255), 1.5f, 9);
    else // disclosure and check mark: a small mark at the right end
        canvas.fillRect(Rect(cx - 3, cy - 3, 6, 6), grey, accessory_ == Accessory::Checkmark ? 3 : 0);
}

void TableViewCell::touchesBegan(const Touch& touch)
{
    touchStart_ = touch.windowPoint;
    View::touchesBegan(touch);
}

void TableViewCell::touchesEnded(const Touch& touch)
{
    const Ref keep = shared_from_this(); // the delegate may reload the table
    View::touchesEnded(touch);
    const Point p = locationOf(touch);
    // Moving under 10 points on both axes since touchesBegan counts as a tap; anything further is
    // not.
    const bool tap =
        std::abs(touch.windowPoint.x - touchStart_.x) < 10 && std::abs(touch.windowPoint.y - touchStart_.y) < 10;
    // A cell dropped by reloadData has table_ cleared, so a late touch on it selects nothing.
    if (!table_ || !tap || !bounds().contains(p))
        return;
    // Disclosure indicators and check marks have no tap area of their own, so taps on them select
    // the row.
    const bool onAccessory = (accessoryView_ || accessory_ == Accessory::DetailDisclosureButton) &&
                             p.x >= frame().width() - kAccessoryWidth - 10;
    if (onAccessory)
        table_->accessoryTapped(indexPath_);
    else
        table_->selectRow(indexPath_);
}

void TableView::reloadData()
{
    for (const auto& cell : cells_) {
        cell->table_ = nullptr;
        cell->removeFromSuperview();
    }
    cells_.clear();
    if (!dataSource_)
        return;
    float y = 0.0f;
    // Negative counts from the data source are treated as zero.
    const int sections = std::max(0, dataSource_->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) {
        const int rows = std::max(0, dataSource_->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            const IndexPath path{s, r};
            std::shared_ptr<TableViewCell> cell = dataSource_->cellForRow(*this, path);
            if (!cell)
                cell = make<TableViewCell>(); // a source that gives none still gets a row
            const float h = delegate_ ? delegate_->heightForRow(*this, path) : 44.0f;
            cell->setFrame(Rect(0, y, frame().width(), h));
            cell->table_ = this;
            cell->indexPath_ = path;
            addSubview(cell);
            cells_.push_back(cell);
            y += h;
        }
    }
    setContentSize({frame().width(), y});
    // Re-clamps the old offset to the new content: scrolled to 500 with content shrunk to 300 in a
    // 200-high view, it moves to 100.
    setContentOffset(contentOffset());
}

int TableView::numberOfRows(int section) const
{
    int rows = 0;
    for (const auto& cell : cells_)
        rows += cell->indexPath_.section == section;
    return rows;
}

TableViewCell* TableView::cellForRow(const IndexPath& path) const
{
    // The pointer is owned by the cell list and lasts until the next reload.
    for (const auto& cell : cells_)
        if (cell->indexPath_ == path)
            return cell.get();
    return nullptr;
}

void TableView::scrollToRow(const IndexPath& path)
{
    const TableViewCell* cell = cellForRow(path);
    if (!cell)
        return;
    Point offset = contentOffset();
    // A 200-high view at offset 0 and a row spanning 220 to 264 gives offset 64; a row above is
    // aligned to the top; a fully visible one keeps the offset, though onScroll still fires.
    if (cell->frame().y() < offset.y)
        offset.y = cell->frame().y();
    else if (cell->frame().maxY() > offset.y + frame().height())
        offset.y = cell->frame().maxY() - frame().height();
    setContentOffset(offset);
}

void TableView::selectRow(const IndexPath& path)
{
    TableViewCell* cell = cellForRow(path);
    if (!cell)
        return;
    // selectRow leaves just this row selected; an index path with no cell changes nothing and the
    // delegate is not told.
    for (const auto& other : cells_)
        other->selected_ = other.get() == cell;
    if (delegate_)
        delegate_->didSelectRow(*this, path);
}

void TableView::accessoryTapped(const IndexPath& path)
{
    if (cellForRow(path) && delegate_)
        delegate_->accessoryButtonTapped(*this, path);
}

} // namespace host::ui
