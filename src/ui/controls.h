// The controls the screens are written against. Controls are plain data with
// event handlers: the screen code sets their properties, the back end (a Qt
// window, or nothing at all when headless) shows them, and input reaches them
// through Ui::Input. Behaviour that a control has of its own (moving a list's
// selection with the arrow keys, editing a text box) lives here too, so a game
// behaves the same in a window and under a script.
//
// Geometry is in twips (15 twips to a pixel at the default scale), relative to
// the window's client area, or to the containing frame for a control inside one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zar::ui {

class Window;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// A key-down or key-up event. A handler that sets `code` to 0 cancels what
// would follow (the control's own handling of the key).
struct KeyEvent {
    int code = 0;
    bool shift = false;
    bool ctrl = false;
};

// A key-press event (a character typed; also Enter 13, Esc 27, Backspace 8).
// A handler that sets `ch` to 0 cancels it.
struct CharEvent {
    char32_t ch = 0;
};

enum class Align { Left, Center, Right };

enum class ControlKind {
    Label,
    Frame,
    TextBox,
    ListBox,
    ComboBox,
    Button,
    Grid,
    Timer,
    Picture,
    Canvas
};

// Font of a control: the family ("ＭＳ 明朝" by default; the back end falls back
// to IPA Mincho when it is missing), size in points, and vertical writing ("@"
// families, drawn turned a quarter turn).
struct Font {
    std::string family = "ＭＳ 明朝";
    double points = 12;
    bool bold = false;
    bool vertical = false;
    bool operator==(const Font&) const = default;
};

// Height in twips of one list entry or grid row in that font (25 twips to a
// point, at least 1); back ends draw rows this high so that paging by keys and
// what the player sees agree.
int LineHeight(const Font& font);

// Height in twips of a list or grid that shows exactly `rows` whole rows in
// that font (a grid's header is one of them) inside its one-pixel outline:
// no row of a longer list shows cut at the bottom.
int WholeRowsHeight(const Font& font, int rows);

class Control {
public:
    Control(Window& window, std::string name, ControlKind kind, Control* container);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Window& window() const { return window_; }
    Control* container() const { return container_; }

    const Rect& geometry() const { return geometry_; }
    void Move(int left, int top, int width, int height);
    void Move(const Rect& r) { Move(r.left, r.top, r.width, r.height); }

    bool visible() const { return visible_; }
    void SetVisible(bool v);
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Visible and enabled, and so is every containing frame.
    bool Usable() const;
    bool ShownOnScreen() const;

    const Font& font() const { return font_; }
    void SetFont(const Font& f);
    // Colours as 0xRRGGBB. Defaults: white on black.
    uint32_t foreColor() const { return fore_; }
    uint32_t backColor() const { return back_; }
    void SetColors(uint32_t fore, uint32_t back);

    // Whether the control can take the focus (labels, frames, timers and
    // pictures cannot).
    virtual bool Focusable() const;
    bool HasFocus() const;
    void SetFocus();

    // Events. onKeyDown/onKeyPress/onKeyUp see the key before the control's own
    // handling (which a handler cancels by zeroing the code or character).
    std::function<void(KeyEvent&)> onKeyDown;
    std::function<void(KeyEvent&)> onKeyUp;
    std::function<void(CharEvent&)> onKeyPress;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    // A click by the player (mouse or script), after the click has selected its
    // row and run onClick; never for a selection made by keys or by the program.
    // Lists use it for "a click carries out the clicked entry".
    std::function<void()> onMouseUp;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;

    // The control's own handling of input, after the handlers; used by Ui.
    virtual void DefaultKeyDown(KeyEvent&) {}
    virtual void DefaultKeyPress(CharEvent&) {}
    virtual void DefaultText(const std::string&) {}
    // A click (row -1 when none was given). Sets what the click selects, then
    // runs onClick.
    virtual void Click(int row);
    virtual void DblClick(int row);

    // Change tracking for the back end: a counter that grows with every change.
    uint64_t version() const { return version_; }

protected:
    void Changed();

private:
    Window& window_;
    std::string name_;
    ControlKind kind_;
    Control* container_;
    Rect geometry_;
    bool visible_ = true;
    bool enabled_ = true;
    Font font_;
    uint32_t fore_ = 0xFFFFFF;
    uint32_t back_ = 0x000000;
    uint64_t version_ = 0;
};

// A caption as shown: a single '&' marks the access key that follows it and is
// not shown; "&&" shows one '&'.
std::string CaptionText(const std::string& caption);

class Label : public Control {
public:
    Label(Window& w, std::string name, Control* container);
    const std::string& caption() const { return caption_; }
    void SetCaption(std::string text);
    Align alignment() const { return align_; }
    void SetAlignment(Align a);
    // Labels ignore key input but take clicks.
private:
    std::string caption_;
    Align align_ = Align::Left;
};

// A frame: a captioned container; hiding or disabling it hides or disables
// the controls inside.
class Frame : public Control {
public:
    Frame(Window& w, std::string name, Control* container);
    const std::string& caption() const { return caption_; }
    void SetCaption(std::string text);

private:
    std::string caption_;
};

class Button : public Control {
public:
    Button(Window& w, std::string name, Control* container);
    bool Focusable() const override;
    const std::string& caption() const { return caption_; }
    void SetCaption(std::string text);
    // Enter on a focused button (and Space) clicks it.
    void DefaultKeyPress(CharEvent& e) override;

private:
    std::string caption_;
};

// A one-line text box. Editing happens here: typed characters and Text input
// replace the selection at the cursor (control characters are dropped);
// Backspace, Delete, Left, Right, Home and End edit and move as in any text field;
// a locked box only moves. An insertion that would go over the limit inserts as
// many whole characters as fit. `maxBytes` (0 = none) limits the text
// to that many bytes in CP932, the way the data files count a name.
class TextBox : public Control {
public:
    TextBox(Window& w, std::string name, Control* container);
    bool Focusable() const override;
    const std::string& text() const { return text_; }
    // Sets the text as given (the byte limit applies to typing only), moves the
    // cursor to the end and selects nothing.
    void SetText(std::string text);
    // Selection in characters (code points), as SelStart/SelLength.
    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void Select(int start, int length);
    void SelectAll();
    int maxBytes() const { return maxBytes_; }
    void SetMaxBytes(int n);
    bool locked() const { return locked_; }
    void SetLocked(bool l);
    Align alignment() const { return align_; }
    void SetAlignment(Align a);

    std::function<void()> onChange;  // after every change of the text

    void DefaultKeyDown(KeyEvent& e) override;
    void DefaultKeyPress(CharEvent& e) override;
    void DefaultText(const std::string& typed) override;

private:
    void Insert(const std::string& typed);
    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int maxBytes_ = 0;
    bool locked_ = false;
    Align align_ = Align::Left;
};

// A list box: entries with a number kept per entry (item data), one selected
// entry (listIndex, -1 none). Up/Down/PageUp/PageDown/Home/End move the
// selection; setting the selection (by program, key or click) runs onClick,
// as such lists do, and a click by the player runs it once even when the
// clicked entry was already selected (then onMouseUp tells a click apart).
class ListBox : public Control {
public:
    ListBox(Window& w, std::string name, Control* container);
    bool Focusable() const override;

    int count() const { return static_cast<int>(items_.size()); }
    const std::string& ItemText(int i) const;  // empty text outside the list
    int32_t ItemData(int i) const;             // 0 outside the list
    void SetItemText(int i, std::string text);
    void SetItemData(int i, int32_t data);
    void AddItem(std::string text, int32_t data = 0);
    void InsertItem(int index, std::string text, int32_t data = 0);
    void RemoveItem(int index);
    void Clear();

    int listIndex() const { return listIndex_; }
    // Selects entry i (-1: none; out of range is ignored) and runs onClick when
    // the selection changed.
    void SetListIndex(int i);
    int topIndex() const { return topIndex_; }
    void SetTopIndex(int i);
    // Entries visible at once (from the height; at least 1).
    int VisibleRows() const;

    void DefaultKeyDown(KeyEvent& e) override;
    void Click(int row) override;
    void DblClick(int row) override;

protected:
    ListBox(Window& w, std::string name, Control* container, ControlKind kind);

private:
    struct Item {
        std::string text;
        int32_t data = 0;
    };
    void KeepSelectionVisible();
    std::vector<Item> items_;
    int listIndex_ = -1;
    int topIndex_ = 0;
};

// A drop-down list: entries and a selected entry, as a list box; onClick
// runs when the selection changes.
class ComboBox : public ListBox {
public:
    ComboBox(Window& w, std::string name, Control* container);
};

// A grid with a fixed header row: cell texts, a number kept per row, the
// current row and the top row, column widths and alignment set by a format
// text ("|<NO|<Name |>AC" -- '|' separates columns, so a leading '|' makes an
// empty first column; '<' left-aligns, '>' right-aligns, '^' centres; the rest is
// the header text in row 0, and its display width (full-width characters count
// two) times 120 twips, plus 120, is the column width).
// Up/Down/PageUp/PageDown/Home/End move the current row within the rows below
// the header; onRowChange runs when the current row changes (by program, key or
// click). onClick runs only for a click by the player.
class Grid : public Control {
public:
    Grid(Window& w, std::string name, Control* container);
    bool Focusable() const override;

    // Sets the columns, their widths and alignment and the header row from a
    // format text; the other rows keep their cells. Column widths follow the
    // header texts in the control's font (set the font first).
    void SetFormat(const std::string& format);
    const std::string& format() const { return format_; }
    int rows() const { return rows_; }
    void SetRows(int n);  // at least 1 (the header row)
    int cols() const { return static_cast<int>(columns_.size()); }
    void SetCols(int n);
    const std::string& Cell(int row, int col) const;  // empty outside the grid
    void SetCell(int row, int col, std::string text);
    int32_t RowData(int row) const;
    void SetRowData(int row, int32_t data);
    // Empties every cell (header included) and every row's data.
    void Clear();

    int row() const { return row_; }
    void SetRow(int r);  // clamped to 0..rows-1
    int topRow() const { return topRow_; }
    void SetTopRow(int r);
    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int twips);
    Align ColAlignment(int col) const;
    // Rows below the header visible at once (from the height; at least 1).
    int VisibleRows() const;

    // While redraw is off the back end does not show changes.
    bool redraw() const { return redraw_; }
    void SetRedraw(bool on);

    std::function<void()> onRowChange;

    void DefaultKeyDown(KeyEvent& e) override;
    void Click(int row) override;
    void DblClick(int row) override;

private:
    struct Column {
        int width = 1000;
        Align align = Align::Left;
    };
    void Resize();
    void KeepRowVisible();
    std::string format_;
    int rows_ = 1;
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> cells_;  // [row][col]
    std::vector<int32_t> rowData_;
    int row_ = 0;
    int topRow_ = 1;
    bool redraw_ = true;
};

// A timer: runs onTick every `interval` milliseconds while enabled (and its
// window is loaded). Time passes only through Ui (a real clock in a window, the
// script's waits when headless).
class Timer : public Control {
public:
    Timer(Window& w, std::string name, Control* container);
    int interval() const { return interval_; }
    void SetInterval(int ms);
    bool running() const { return running_; }
    void SetRunning(bool on);  // the Enabled switch of such timers
    std::function<void()> onTick;

    // Used by Ui: the virtual time of the next tick.
    int64_t nextTick = 0;

private:
    int interval_ = 0;
    bool running_ = false;
};

// A picture area: shows an image file (BMP, JPEG, GIF) scaled to its size.
class Picture : public Control {
public:
    Picture(Window& w, std::string name, Control* container);
    const std::string& imagePath() const { return imagePath_; }
    // Loads an image; returns false (and shows nothing) when it cannot be read.
    bool LoadImage(const std::string& path);
    void ClearImage();

private:
    std::string imagePath_;
};

// A drawing area with its own scale (220 x 220 units for the maze view) and the
// maze view's three primitives. Drawing is kept as a list and shown by the back
// end; Clear() starts afresh.
class Canvas : public Control {
public:
    struct Shape {
        enum class Kind { FilledBox, Box, Line } kind;
        double x1, y1, x2, y2;
        uint32_t color;
        bool operator==(const Shape&) const = default;
    };
    Canvas(Window& w, std::string name, Control* container);
    double scaleWidth() const { return scaleWidth_; }
    double scaleHeight() const { return scaleHeight_; }
    void SetScale(double width, double height);
    void Clear();
    void FilledBox(double x1, double y1, double x2, double y2, uint32_t color);
    void Box(double x1, double y1, double x2, double y2, uint32_t color);
    void Line(double x1, double y1, double x2, double y2, uint32_t color);
    const std::vector<Shape>& shapes() const { return shapes_; }

private:
    double scaleWidth_ = 220;
    double scaleHeight_ = 220;
    std::vector<Shape> shapes_;
};

}  // namespace zar::ui
