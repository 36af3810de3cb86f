#include "bot/bot_driver.h"

#include <exception>

#include "ui/controls.h"
#include "ui/window.h"

namespace zar::bot {

BotDriver::BotDriver(ui::Ui& ui) : ui_(ui) {}

BotDriver::~BotDriver() { Stop(); }

void BotDriver::Stop() {
    {
        std::unique_lock lock(mutex_);
        if (!started_ || !thread_.joinable()) return;
        stopping_ = true;
        botsTurn_ = true;
    }
    turnChanged_.notify_all();
    thread_.join();
}

void BotDriver::ThreadMain() {
    std::string note;
    try {
        note = Play();
    } catch (const GameGone&) {
        note = "the game ended under the bot";
    } catch (const GiveUp& g) {
        note = "gave up: " + g.why;
    } catch (const std::exception& e) {
        note = std::string("gave up: ") + e.what();
    }
    std::unique_lock lock(mutex_);
    endNote_ = note;
    finished_ = true;
    pending_.reset();
    botsTurn_ = false;
    turnChanged_.notify_all();
}

std::optional<ui::InputEvent> BotDriver::NextEvent() {
    std::unique_lock lock(mutex_);
    if (finished_) return std::nullopt;
    botsTurn_ = true;
    if (!started_) {
        started_ = true;
        thread_ = std::thread([this] { ThreadMain(); });
    } else {
        turnChanged_.notify_all();
    }
    turnChanged_.wait(lock, [this] { return !botsTurn_; });
    if (finished_) return std::nullopt;
    ++given_;
    return pending_;
}

void BotDriver::Send(const ui::InputEvent& e) {
    std::unique_lock lock(mutex_);
    if (stopping_) throw GameGone{};
    pending_ = e;
    botsTurn_ = false;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return botsTurn_; });
    if (stopping_) throw GameGone{};
}

void BotDriver::Key(const std::string& name) {
    std::optional<int> code = ui::KeyCodeOf(name);
    if (!code) throw GiveUp{"no key named " + name};
    KeyCode(*code);
}

void BotDriver::KeyCode(int code, bool shift, bool ctrl) {
    ui::InputEvent e;
    e.kind = ui::InputEvent::Kind::Key;
    e.code = code;
    e.shift = shift;
    e.ctrl = ctrl;
    Send(e);
}

void BotDriver::Type(const std::string& text) {
    ui::InputEvent e;
    e.kind = ui::InputEvent::Kind::Text;
    e.text = text;
    Send(e);
}

void BotDriver::Click(const std::string& target, int row) {
    ui::InputEvent e;
    e.kind = ui::InputEvent::Kind::Click;
    e.target = target;
    e.row = row;
    Send(e);
}

void BotDriver::Wait(int64_t ms) {
    ui::InputEvent e;
    e.kind = ui::InputEvent::Kind::Wait;
    e.number = ms;
    Send(e);
}

std::string BotDriver::ActiveName() const {
    ui::Window* w = Active();
    return w ? w->name() : std::string();
}

ui::Control* BotDriver::Find(const std::string& window, const std::string& control) const {
    ui::Window* w = ui_.FindWindow(window);
    if (!w) return nullptr;
    for (const auto& c : w->controls()) {
        if (c->name() == control) return c.get();
    }
    return nullptr;
}

bool BotDriver::Shown(const std::string& window, const std::string& control) const {
    ui::Control* c = Find(window, control);
    return c && c->ShownOnScreen();
}

std::string BotDriver::TextOf(const std::string& window, const std::string& control) const {
    ui::Control* c = Find(window, control);
    if (!c) return {};
    switch (c->kind()) {
    case ui::ControlKind::Label:
        return static_cast<ui::Label*>(c)->caption();
    case ui::ControlKind::Frame:
        return static_cast<ui::Frame*>(c)->caption();
    case ui::ControlKind::Button:
        return static_cast<ui::Button*>(c)->caption();
    case ui::ControlKind::TextBox:
        return static_cast<ui::TextBox*>(c)->text();
    default:
        return {};
    }
}

std::string BotDriver::FocusName() const {
    ui::Window* w = Active();
    if (!w || !w->focused()) return {};
    return w->focused()->name();
}

std::vector<std::string> BotDriver::ListEntries(const std::string& window,
                                                const std::string& control) const {
    std::vector<std::string> out;
    ui::Control* c = Find(window, control);
    if (!c || (c->kind() != ui::ControlKind::ListBox && c->kind() != ui::ControlKind::ComboBox))
        return out;
    auto* list = static_cast<ui::ListBox*>(c);
    for (int i = 0; i < list->count(); ++i) out.push_back(list->ItemText(i));
    return out;
}

}  // namespace zar::bot
