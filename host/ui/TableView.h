// A plain table: rows of cells stacked in sections, scrolled vertically. Its data source
// gives the rows and their cells; its delegate hears row selection and accessory taps. Cells
// are made again on every reload (the kits' tables are short lists).
#pragma once

#include <memory>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/ImageView.h"
#include "host/ui/Label.h"
#include "host/ui/ScrollView.h"

namespace host::ui {

struct IndexPath
{
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath& o) const { return section == o.section && row == o.row; }
};

class TableView;

class TableViewCell : public View
{
  public:
    enum class Accessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

    TableViewCell();
    const char* className() const override { return "UITableViewCell"; }

    Label& textLabel() { return *textLabel_; }
    ImageView& imageView() { return *imageView_; }
    Accessory accessoryType() const { return accessory_; }
    void setAccessoryType(Accessory type) { accessory_ = type; }
    // A view at the right end in place of the accessory type; a control there gets its own
    // touches, any other view's taps count as accessory taps.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    const IndexPath& indexPath() const { return indexPath_; }
    bool isSelected() const { return selected_; }
    // Shows the cell selected or not, telling no one (a data source marks the row that stands
    // for the current choice as it makes the cell).
    void setSelected(bool selected) { selected_ = selected; }

    void layoutSubviews() override;
    void draw(Canvas& canvas) override;
    // Drags go on to the table; a touch that ends where it began is a tap on the row.
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

  private:
    friend class TableView;
    TableView* table_ = nullptr;
    IndexPath indexPath_;
    bool selected_ = false;
    Point touchStart_;
    Accessory accessory_ = Accessory::None;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
};

class TableViewDataSource
{
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) = 0;
};

class TableViewDelegate
{
  public:
    virtual ~TableViewDelegate() = default;
    virtual float heightForRow(TableView&, const IndexPath&) { return 44.0f; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void accessoryButtonTapped(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView
{
  public:
    using ScrollView::ScrollView;
    const char* className() const override { return "UITableView"; }

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* delegate() const { return delegate_; }
    void setSeparatorColor(const Color& color) { separator_ = color; }

    // Asks the data source again for every row.
    void reloadData();
    int numberOfRows(int section) const;
    TableViewCell* cellForRow(const IndexPath& path) const;
    // Scrolls as little as needed for the row to be fully seen.
    void scrollToRow(const IndexPath& path);
    // Selects the row as a tap does: the cell shows selected, the delegate is told.
    void selectRow(const IndexPath& path);
    void accessoryTapped(const IndexPath& path);

  private:
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<TableViewCell>> cells_;
    Color separator_ = Color::rgb(224, 224, 224);
};

} // namespace host::ui
