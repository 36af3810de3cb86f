/*
 * Implements the widgets of the control layer. The Control base holds geometry, visibility,
 * enablement, font and colors; each setter returns early when nothing differs, and otherwise calls
 * Changed, which raises the version and reports the control to the window's Ui. Text boxes store
 * UTF-8 text with a selection counted in characters and limit typing by CP932 byte length. List
 * boxes and grids keep a selected index and a top row clamped to what their height in twips can
 * show. Their key and click handlers go through those setters, which fire the onClick, onChange or
 * onRowChange callbacks. Timers, pictures and canvases only hold state that the back end acts on.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/cp932.h"
#include "ui/backend.h"
#include "ui/keys.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace zar::ui {

namespace {

// ItemText and Cell return a reference for indices out of range, so they need a string that
// outlives every caller.
const std::string kEmpty;

// Number of characters (code points; a byte that is not UTF-8 counts as one).
int CharCount(std::string_view s) {
    int n = 0;
    // NextUtf8 steps pos past one code point, so "aé" (three bytes) counts as two characters.
    for (size_t pos = 0; pos < s.size(); ++n) NextUtf8(s, pos);
    return n;
}

// Byte offset of character `index` (the end when the text is shorter).
size_t ByteOffset(std::string_view s, int index) {
    size_t pos = 0;
    // Stops at the end of the text, so an index past the last character yields s.size() rather
    // than running off the string.
    for (int i = 0; i < index && pos < s.size(); ++i) NextUtf8(s, pos);
    return pos;
}

// Display width of a text: characters that take two bytes in CP932 are full
// width and count two.
int DisplayWidth(std::string_view s) { return static_cast<int>(Cp932Length(s)); }

}  // namespace

int LineHeight(const Font& font) {
    // Line height in twips is 25 per point: a 9-point font gives 225. The floor of 1 keeps the row
    // counts in VisibleRows from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(font.points * 25)));
}

int WholeRowsHeight(const Font& font, int rows) {
    // Three rows at 9 points need 3 * 225 + 30 = 705 twips. A negative row count is treated as
    // zero rows.
    constexpr int kOutlineTwips = 2 * 15;  // a pixel above and below
    return std::max(0, rows) * LineHeight(font) + kOutlineTwips;
}

// --- Control --------------------------------------------------------------

Control::Control(Window& window, std::string name, ControlKind kind, Control* container)
    : window_(window),
      name_(std::move(name)),
      kind_(kind),
      container_(container && &container->window() == &window ? container : nullptr) {}

void Control::Changed() {
    // Every effective change raises the version and notifies the Ui, whether it comes from a
    // setter, a list edit or a shape.
    ++version_;
    window_.ui().ControlChanged(*this);
}

void Control::Move(int left, int top, int width, int height) {
    // Negative sizes are clamped before the comparison, so a move that differs only by a negative
    // width causes no notification.
    Rect r{left, top, std::max(0, width), std::max(0, height)};
    if (r == geometry_) return;
    geometry_ = r;
    Changed();
}

void Control::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed();
    // The window re-checks focus after every visibility change, because the focused control may
    // just have been hidden.
    window_.FixFocus();
}

void Control::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Changed();
    window_.FixFocus();
}

bool Control::Usable() const {
    // Walks the container chain. The constructor drops a container that belongs to another window,
    // so the chain never leaves this window. A hidden or disabled frame makes everything inside it
    // unusable.
    for (const Control* c = this; c; c = c->container_) {
        if (!c->visible_ || !c->enabled_) return false;
    }
    return true;
}

bool Control::ShownOnScreen() const {
    for (const Control* c = this; c; c = c->container_) {
        if (!c->visible_) return false;
    }
    // Unlike Usable, enablement is ignored here, but the window itself must also be visible.
    return window_.visible();
}

void Control::SetFont(const Font& f) {
    if (f == font_) return;
    font_ = f;
    Changed();
}

void Control::SetColors(uint32_t fore, uint32_t back) {
    if (fore == fore_ && back == back_) return;
    fore_ = fore;
    back_ = back;
    Changed();
}

// By default a control cannot take focus; Button, TextBox, ListBox and Grid override this.
bool Control::Focusable() const { return false; }

bool Control::HasFocus() const { return window_.focused() == this; }

void Control::SetFocus() { window_.SetFocus(this); }

// The base ignores the row argument; ListBox and Grid use it.
void Control::Click(int) {
    if (onClick) onClick();
}

void Control::DblClick(int) {
    if (onDblClick) onDblClick();
}

// --- Label, Frame, Button -------------------------------------------------

Label::Label(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Label, container) {}

void Label::SetCaption(std::string text) {
    if (text == caption_) return;
    caption_ = std::move(text);
    Changed();
}

void Label::SetAlignment(Align a) {
    if (a == align_) return;
    align_ = a;
    Changed();
}

Frame::Frame(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Frame, container) {}

void Frame::SetCaption(std::string text) {
    if (text == caption_) return;
    caption_ = std::move(text);
    Changed();
}

Button::Button(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Button, container) {}

bool Button::Focusable() const { return true; }

void Button::SetCaption(std::string text) {
    if (text == caption_) return;
    caption_ = std::move(text);
    Changed();
}

void Button::DefaultKeyPress(CharEvent& e) {
    // Enter and Space act like a click, with -1 as the row.
    if (e.ch == ch::Enter || e.ch == ch::Space) Click(-1);
}

// --- TextBox --------------------------------------------------------------

TextBox::TextBox(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::TextBox, container) {}

bool TextBox::Focusable() const { return true; }

void TextBox::SetText(std::string text) {
    // SetText always puts the caret at the end. It returns early only when both the text and the
    // caret already match, and it fires onChange only when the text itself differs.
    int end = CharCount(text);
    bool textChanged = text != text_;
    if (!textChanged && selStart_ == end && selLength_ == 0) return;
    text_ = std::move(text);
    selStart_ = end;
    selLength_ = 0;
    Changed();
    if (textChanged && onChange) onChange();
}

void TextBox::Select(int start, int length) {
    int n = CharCount(text_);
    // The start is kept inside the text and the length inside what follows it: on five characters,
    // Select(3, 10) selects characters 3 and 4.
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    if (start == selStart_ && length == selLength_) return;
    selStart_ = start;
    selLength_ = length;
    Changed();
}

void TextBox::SelectAll() { Select(0, CharCount(text_)); }

void TextBox::SetMaxBytes(int n) {
    n = std::max(0, n);
    if (n == maxBytes_) return;
    maxBytes_ = n;
    Changed();
}

void TextBox::SetLocked(bool l) {
    if (l == locked_) return;
    locked_ = l;
    Changed();
}

void TextBox::SetAlignment(Align a) {
    if (a == align_) return;
    align_ = a;
    Changed();
}

void TextBox::Insert(const std::string& typed) {
    if (locked_) return;
    // The character-based selection is turned into byte offsets, so the typed text replaces the
    // selection.
    size_t from = ByteOffset(text_, selStart_);
    size_t to = ByteOffset(text_, selStart_ + selLength_);
    std::string before = text_.substr(0, from);
    std::string after = text_.substr(to);
    // Room is the CP932 byte budget left after the selection is removed; -1 marks no limit
    // (maxBytes_ of 0). With a limit of 8 and three half-width bytes kept, room is 5: two
    // full-width characters (4 bytes) fit and a third is refused.
    long room = maxBytes_ > 0
                    ? static_cast<long>(maxBytes_) - static_cast<long>(Cp932Length(before + after))
                    : -1;
    std::string inserted;
    int insertedChars = 0;
    for (size_t pos = 0; pos < typed.size();) {
        size_t start = pos;
        char32_t c = NextUtf8(typed, pos);
        // Control characters are skipped one by one; the characters after them are still inserted.
        if (c < 0x20 || c == 0x7F) continue;  // one line, no control characters
        std::string_view piece(typed.data() + start, pos - start);
        if (maxBytes_ > 0) {
            long need = static_cast<long>(Cp932Length(piece));
            // Stops at the first piece that does not fit, so a narrower character further on is
            // not inserted out of order.
            if (need > room) break;
            room -= need;
        }
        inserted += piece;
        ++insertedChars;
    }
    if (insertedChars == 0) return;  // nothing fits: the selection stays as it is
    text_ = before + inserted + after;
    // The caret moves past the inserted characters and any selection is gone.
    selStart_ += insertedChars;
    selLength_ = 0;
    Changed();
    if (onChange) onChange();
}

void TextBox::DefaultKeyDown(KeyEvent& e) {
    int n = CharCount(text_);
    switch (e.code) {
    case key::Left:
        // With a selection, Left collapses it to its start; otherwise the caret moves one left,
        // and Select keeps it at 0 or more.
        Select(selLength_ > 0 ? selStart_ : selStart_ - 1, 0);
        break;
    case key::Right:
        Select(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1, 0);
        break;
    case key::Home:
        Select(0, 0);
        break;
    case key::End:
        Select(n, 0);
        break;
    case key::Delete: {
        if (locked_) break;
        int start = selStart_;
        // Delete removes the selection, or else the character after the caret. selStart_ stays
        // where it is, so the caret does not move.
        int length = selLength_ > 0 ? selLength_ : (selStart_ < n ? 1 : 0);
        if (length == 0) break;
        size_t from = ByteOffset(text_, start);
        text_.erase(from, ByteOffset(text_, start + length) - from);
        selLength_ = 0;
        Changed();
        if (onChange) onChange();
        break;
    }
    default:
        break;
    }
}

void TextBox::DefaultKeyPress(CharEvent& e) {
    if (e.ch == ch::Backspace) {
        if (locked_) return;
        // Backspace removes the selection, or else the character before the caret. At position 0
        // the start is -1 and nothing happens.
        int start = selLength_ > 0 ? selStart_ : selStart_ - 1;
        int length = selLength_ > 0 ? selLength_ : 1;
        if (start < 0) return;
        size_t from = ByteOffset(text_, start);
        text_.erase(from, ByteOffset(text_, start + length) - from);
        selStart_ = start;
        selLength_ = 0;
        Changed();
        if (onChange) onChange();
        return;
    }
    // Control characters and values beyond the Unicode range are dropped before UTF-8 encoding.
    if (e.ch < 0x20 || e.ch == 0x7F || e.ch > 0x10FFFF) return;
    std::string typed;
    AppendUtf8(typed, e.ch);
    Insert(typed);
}

void TextBox::DefaultText(const std::string& typed) { Insert(typed); }

// --- ListBox --------------------------------------------------------------

ListBox::ListBox(Window& w, std::string name, Control* container)
    : ListBox(w, std::move(name), container, ControlKind::ListBox) {}

ListBox::ListBox(Window& w, std::string name, Control* container, ControlKind kind)
    : Control(w, std::move(name), kind, container) {}

bool ListBox::Focusable() const { return true; }

const std::string& ListBox::ItemText(int i) const {
    // Indices out of range read as an empty text; ItemData reads them as 0.
    return i >= 0 && i < count() ? items_[i].text : kEmpty;
}

int32_t ListBox::ItemData(int i) const { return i >= 0 && i < count() ? items_[i].data : 0; }

void ListBox::SetItemText(int i, std::string text) {
    if (i < 0 || i >= count() || items_[i].text == text) return;
    items_[i].text = std::move(text);
    Changed();
}

void ListBox::SetItemData(int i, int32_t data) {
    if (i < 0 || i >= count() || items_[i].data == data) return;
    items_[i].data = data;
    Changed();
}

void ListBox::AddItem(std::string text, int32_t data) {
    items_.push_back({std::move(text), data});
    Changed();
}

void ListBox::InsertItem(int index, std::string text, int32_t data) {
    index = std::clamp(index, 0, count());
    items_.insert(items_.begin() + index, {std::move(text), data});
    if (listIndex_ >= index) ++listIndex_;  // the selected entry stays selected
    Changed();
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    items_.erase(items_.begin() + index);
    // Removing the selected entry clears the selection directly, so onClick is not fired.
    if (listIndex_ == index) {
        listIndex_ = -1;
    } else if (listIndex_ > index) {
        --listIndex_;
    }
    // Keeps the list from scrolling past its last full page: with 10 items and 4 visible rows, the
    // top index is at most 6.
    topIndex_ = std::clamp(topIndex_, 0, std::max(0, count() - VisibleRows()));
    Changed();
}

void ListBox::Clear() {
    // A list that is already empty, unselected and at the top sends no notification.
    if (items_.empty() && listIndex_ == -1 && topIndex_ == 0) return;
    items_.clear();
    listIndex_ = -1;
    topIndex_ = 0;
    Changed();
}

void ListBox::SetListIndex(int i) {
    // -1 clears the selection. Any real change fires onClick, so selecting from code also runs the
    // click handler.
    if (i < -1 || i >= count() || i == listIndex_) return;
    listIndex_ = i;
    KeepSelectionVisible();
    Changed();
    if (onClick) onClick();
}

void ListBox::SetTopIndex(int i) {
    i = std::clamp(i, 0, std::max(0, count() - VisibleRows()));
    if (i == topIndex_) return;
    topIndex_ = i;
    Changed();
}

// A box 900 twips high with a 9-point font shows 900 / 225 = 4 rows, and never fewer than 1.
int ListBox::VisibleRows() const { return std::max(1, geometry().height / LineHeight(font())); }

void ListBox::KeepSelectionVisible() {
    if (listIndex_ < 0) return;
    int rows = VisibleRows();
    if (listIndex_ < topIndex_) {
        topIndex_ = listIndex_;
    } else if (listIndex_ >= topIndex_ + rows) {
        // Scrolls just far enough that the selection becomes the last visible row: with 4 rows,
        // top 0 and selection 6, the top becomes 3.
        topIndex_ = listIndex_ - rows + 1;
    }
}

void ListBox::DefaultKeyDown(KeyEvent& e) {
    if (items_.empty()) return;
    int last = count() - 1;
    // A page is one row less than the visible rows, so one row stays in view. With nothing
    // selected (i is -1), Up and Down both select row 0, and PageDown counts from 0.
    int page = std::max(1, VisibleRows() - 1);
    int i = listIndex_;
    switch (e.code) {
    case key::Up:
        i = std::max(0, i - 1);
        break;
    case key::Down:
        i = std::min(last, i + 1);
        break;
    case key::PageUp:
        i = std::max(0, i - page);
        break;
    case key::PageDown:
        i = std::min(last, std::max(0, i) + page);
        break;
    case key::Home:
        i = 0;
        break;
    case key::End:
        i = last;
        break;
    default:
        return;
    }
    SetListIndex(i);
}

void ListBox::Click(int row) {
    // A click on a new row fires onClick through SetListIndex; a click on the selected row or
    // outside the items fires it here. Either way the handler runs once.
    if (row >= 0 && row < count() && row != listIndex_) {
        SetListIndex(row);  // runs onClick
    } else if (onClick) {
        onClick();
    }
}

void ListBox::DblClick(int row) {
    // Selecting the row may fire onClick before onDblClick runs.
    if (row >= 0 && row < count()) SetListIndex(row);
    if (onDblClick) onDblClick();
}

ComboBox::ComboBox(Window& w, std::string name, Control* container)
    : ListBox(w, std::move(name), container, ControlKind::ComboBox) {}

// --- Grid -----------------------------------------------------------------

Grid::Grid(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Grid, container) {
    // A new grid starts with a single column; Resize makes the cell table match rows_ by the
    // column count.
    columns_.resize(1);
    Resize();
}

bool Grid::Focusable() const { return true; }

void Grid::Resize() {
    // Resizing the vectors keeps the text of the cells that remain.
    cells_.resize(rows_);
    for (auto& r : cells_) r.resize(columns_.size());
    rowData_.resize(rows_);
}

void Grid::SetFormat(const std::string& format) {
    std::vector<Column> columns;
    std::vector<std::string> headers;
    size_t start = 0;
    for (;;) {
        size_t bar = format.find('|', start);
        // Each bar-separated piece is one column, with an optional alignment prefix: "<Name|>HP"
        // gives a left-aligned "Name" column and a right-aligned "HP" column.
        std::string piece = format.substr(start, bar == std::string::npos ? bar : bar - start);
        Column col;
        if (!piece.empty() && (piece[0] == '<' || piece[0] == '>' || piece[0] == '^')) {
            col.align = piece[0] == '<'   ? Align::Left
                        : piece[0] == '>' ? Align::Right
                                          : Align::Center;
            piece.erase(0, 1);
        }
        // A half-width character is half an em: ten twips per point.
        col.width = DisplayWidth(piece) * static_cast<int>(font().points * 10) + 120;
        columns.push_back(col);
        headers.push_back(std::move(piece));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    format_ = format;
    columns_ = std::move(columns);
    Resize();
    // Row 0 holds the headers; the key and click handlers only move among rows from 1 on.
    cells_[0] = std::move(headers);
    Changed();
}

void Grid::SetRows(int n) {
    n = std::max(1, n);
    if (n == rows_) return;
    rows_ = n;
    Resize();
    // After the grid shrinks, the current row and the top row are pulled back into range; the top
    // row is never below 1.
    row_ = std::min(row_, rows_ - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, rows_ - VisibleRows()));
    Changed();
}

void Grid::SetCols(int n) {
    n = std::max(1, n);
    if (n == cols()) return;
    columns_.resize(n);
    Resize();
    Changed();
}

const std::string& Grid::Cell(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols()) return kEmpty;
    return cells_[row][col];
}

void Grid::SetCell(int row, int col, std::string text) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols() || cells_[row][col] == text) return;
    cells_[row][col] = std::move(text);
    Changed();
}

int32_t Grid::RowData(int row) const { return row >= 0 && row < rows_ ? rowData_[row] : 0; }

void Grid::SetRowData(int row, int32_t data) {
    if (row < 0 || row >= rows_ || rowData_[row] == data) return;
    rowData_[row] = data;
    Changed();
}

// Clears every cell, the header row included, and all row data, but keeps the row and column
// counts. It notifies only when something was not already empty or zero.
void Grid::Clear() {
    bool any = false;
    for (auto& r : cells_) {
        for (auto& c : r) {
            any = any || !c.empty();
            c.clear();
        }
    }
    for (auto& d : rowData_) {
        any = any || d != 0;
        d = 0;
    }
    if (any) Changed();
}

void Grid::SetRow(int r) {
    // Row 0 can be set here, although input handlers never choose it. onRowChange fires only on a
    // real change.
    r = std::clamp(r, 0, rows_ - 1);
    if (r == row_) return;
    row_ = r;
    Changed();
    if (onRowChange) onRowChange();
}

void Grid::SetTopRow(int r) {
    r = std::clamp(r, 1, std::max(1, rows_ - VisibleRows()));
    if (r == topRow_) return;
    topRow_ = r;
    Changed();
}

int Grid::ColWidth(int col) const { return col >= 0 && col < cols() ? columns_[col].width : 0; }

void Grid::SetColWidth(int col, int twips) {
    twips = std::max(0, twips);
    if (col < 0 || col >= cols() || columns_[col].width == twips) return;
    columns_[col].width = twips;
    Changed();
}

Align Grid::ColAlignment(int col) const {
    return col >= 0 && col < cols() ? columns_[col].align : Align::Left;
}

// One line goes to the header row: 900 twips at 9 points leaves 3 data rows.
int Grid::VisibleRows() const { return std::max(1, geometry().height / LineHeight(font()) - 1); }

void Grid::SetRedraw(bool on) {
    if (on == redraw_) return;
    redraw_ = on;
    Changed();
}

void Grid::KeepRowVisible() {
    // The header row or a negative row needs no scrolling.
    if (row_ < 1) return;
    int rows = VisibleRows();
    if (row_ < topRow_) {
        SetTopRow(row_);
    } else if (row_ >= topRow_ + rows) {
        SetTopRow(row_ - rows + 1);
    }
}

void Grid::DefaultKeyDown(KeyEvent& e) {
    if (rows_ <= 1) return;
    int last = rows_ - 1;
    // Unlike ListBox, a grid page is the full number of visible rows.
    int page = VisibleRows();
    int r = row_;
    switch (e.code) {
    case key::Up:
        r = std::max(1, r - 1);
        break;
    case key::Down:
        // From the header row, Down lands on row 1.
        r = std::min(last, std::max(1, r + 1));
        break;
    case key::PageUp:
        r = std::max(1, r - page);
        break;
    case key::PageDown:
        r = std::min(last, std::max(1, r + page));
        break;
    case key::Home:
        r = 1;
        break;
    case key::End:
        r = last;
        break;
    default:
        return;
    }
    SetRow(r);
    KeepRowVisible();
}

void Grid::Click(int row) {
    if (row >= 1 && row < rows_) {
        SetRow(row);
        KeepRowVisible();
    }
    // onClick fires even for a click on the header or outside the rows.
    if (onClick) onClick();
}

void Grid::DblClick(int row) {
    // A double click selects the row but does not scroll it into view.
    if (row >= 1 && row < rows_) SetRow(row);
    if (onDblClick) onDblClick();
}

// --- Timer, Picture, Canvas -----------------------------------------------

Timer::Timer(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Timer, container) {}

void Timer::SetInterval(int ms) {
    ms = std::max(0, ms);
    if (ms == interval_) return;
    interval_ = ms;
    // The next tick is measured from now; SetRunning also restarts the count, but only when the
    // timer is started.
    nextTick = window().ui().now() + ms;  // a new interval starts the count afresh
    Changed();
}

void Timer::SetRunning(bool on) {
    if (on == running_) return;
    running_ = on;
    if (on) nextTick = window().ui().now() + interval_;
    Changed();
}

Picture::Picture(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Picture, container) {}

bool Picture::LoadImage(const std::string& path) {
    // The back end reports 0 x 0 for a file it cannot read; the picture is then cleared and false
    // is returned.
    ImageSize size = window().ui().backend().ReadImage(path);
    if (size.width <= 0 || size.height <= 0) {
        ClearImage();
        return false;
    }
    imagePath_ = path;
    Changed();  // even for the same path: the file may have changed
    return true;
}

void Picture::ClearImage() {
    // Clearing a picture that has no image sends no notification.
    if (imagePath_.empty()) return;
    imagePath_.clear();
    Changed();
}

Canvas::Canvas(Window& w, std::string name, Control* container)
    : Control(w, std::move(name), ControlKind::Canvas, container) {}

void Canvas::SetScale(double width, double height) {
    // Only an exact change of either scale value is reported.
    if (width == scaleWidth_ && height == scaleHeight_) return;
    scaleWidth_ = width;
    scaleHeight_ = height;
    Changed();
}

void Canvas::Clear() {
    if (shapes_.empty()) return;
    shapes_.clear();
    Changed();
}

// Shapes build up until Clear, and each one drawn sends its own notification.
void Canvas::FilledBox(double x1, double y1, double x2, double y2, uint32_t color) {
    shapes_.push_back({Shape::Kind::FilledBox, x1, y1, x2, y2, color});
    Changed();
}

void Canvas::Box(double x1, double y1, double x2, double y2, uint32_t color) {
    shapes_.push_back({Shape::Kind::Box, x1, y1, x2, y2, color});
    Changed();
}

void Canvas::Line(double x1, double y1, double x2, double y2, uint32_t color) {
    shapes_.push_back({Shape::Kind::Line, x1, y1, x2, y2, color});
    Changed();
}

// Removes access-key ampersands: "&Save" shows "Save" and "A&&B" shows "A&B". A lone trailing & is
// kept as it is.
std::string CaptionText(const std::string& caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&x" shows x, "&&" shows &
        shown += caption[i];
    }
    return shown;
}

}  // namespace zar::ui
