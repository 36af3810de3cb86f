/*
 * Runs the bot's Play as a coroutine on a private stack through ucontext, on the game's thread.
 * NextEvent resumes the bot, which runs until Send stores one event in pending_ and switches back,
 * so each call yields one event or nothing once the play has ended. Stop resumes a waiting bot
 * with stopping_ set, so Send throws GameGone and Play unwinds. Under the address sanitizer every
 * switch is announced so it can track both stacks.
 */
#include "bot/bot_driver.h"

#include <cstring>
#include <exception>

#include "ui/controls.h"
#include "ui/window.h"

// The address sanitizer is told of every switch between the two stacks.
#if defined(__SANITIZE_ADDRESS__)
#define ZAR_BOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAR_BOT_ASAN 1
#endif
#endif
#ifdef ZAR_BOT_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace zar::bot {

namespace {

// The bot's stack: its routes and lists live on the heap, but the sanitizers
// want room.
constexpr size_t kStackSize = 8u << 20;

}  // namespace

BotDriver::BotDriver(ui::Ui& ui) : ui_(ui) {}

BotDriver::~BotDriver() { Stop(); }

void BotDriver::SwitchToBot() {
#ifdef ZAR_BOT_ASAN
    __sanitizer_start_switch_fiber(&fakeStack_, stack_.get(), kStackSize);
#endif
    swapcontext(&gameContext_, &botContext_);
#ifdef ZAR_BOT_ASAN
    __sanitizer_finish_switch_fiber(fakeStack_, nullptr, nullptr);
#endif
}

void BotDriver::SwitchToGame() {
#ifdef ZAR_BOT_ASAN
    void* botFake = nullptr;
    // Passing null once the play has finished lets the sanitizer drop the bot stack's fake frames,
    // since this switch never returns.
    __sanitizer_start_switch_fiber(finished_ ? nullptr : &botFake, gameStackBottom_,
                                   gameStackSize_);
    swapcontext(&botContext_, &gameContext_);
    __sanitizer_finish_switch_fiber(botFake, &gameStackBottom_, &gameStackSize_);
#else
    swapcontext(&botContext_, &gameContext_);
#endif
}

void BotDriver::Entry(unsigned high, unsigned low) {
    // makecontext passes only int-sized arguments, so the pointer arrives split into two 32-bit
    // halves; high 0x1 and low 0x2000 rebuild 0x100002000.
    auto* self = reinterpret_cast<BotDriver*>((static_cast<uintptr_t>(high) << 32) | low);
#ifdef ZAR_BOT_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->gameStackBottom_, &self->gameStackSize_);
#endif
    self->RunPlay();
    self->finished_ = true;
    self->pending_.reset();
    // uc_link is null, so returning from Entry would end the thread; switching to the game instead
    // leaves this stack suspended for good.
    self->SwitchToGame();  // never comes back
}

// Turns each way Play ends that these handlers cover into endNote_, so those exceptions never
// leave the bot's stack.
void BotDriver::RunPlay() {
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
    endNote_ = note;
}

void BotDriver::Stop() {
    // Nothing to unwind when the bot never ran or already ended; otherwise the resumed Send
    // throws, Play unwinds, and Entry's final switch returns control here.
    if (!started_ || finished_) return;
    stopping_ = true;
    SwitchToBot();  // the bot's Send throws GameGone; the play unwinds and ends
}

std::optional<ui::InputEvent> BotDriver::NextEvent() {
    if (finished_) return std::nullopt;
    // On the first call the 8 MiB stack and the context are built; each call then resumes the bot
    // until its next Send.
    if (!started_) {
        started_ = true;
        stack_ = std::make_unique<char[]>(kStackSize);
        getcontext(&botContext_);
        botContext_.uc_stack.ss_sp = stack_.get();
        botContext_.uc_stack.ss_size = kStackSize;
        botContext_.uc_link = nullptr;
        const auto self = reinterpret_cast<uintptr_t>(this);
        makecontext(&botContext_, reinterpret_cast<void (*)()>(&BotDriver::Entry), 2,
                    static_cast<unsigned>(self >> 32), static_cast<unsigned>(self & 0xffffffffu));
    }
    SwitchToBot();
    // The play may end instead of giving an event; only given events count toward eventsGiven.
    if (finished_) return std::nullopt;
    ++given_;
    return pending_;
}

void BotDriver::Send(const ui::InputEvent& e) {
    // Both checks throw: the first for a send made while the play is already unwinding, the second
    // when Stop resumed this waiting send.
    if (stopping_) throw GameGone{};
    pending_ = e;
    SwitchToGame();
    if (stopping_) throw GameGone{};
}

void BotDriver::Key(const std::string& name) {
    std::optional<int> code = ui::KeyCodeOf(name);
    // An unknown key name ends the run as given up rather than sending nothing.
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
    // Looks the window up by name, not only the active one, and returns the first control whose
    // name matches.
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
    // Empty when no window is active or it has no focused control.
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
