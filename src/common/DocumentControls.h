#pragma once

#include <functional>

class Button;
class QLabel;
class QWidget;

// The controls that the full-screen document screens share: the back button in a corner and the
// bottom bar with previous (tag 1), counter, next (tag 2) and sign button.
// Main thread.
class DocumentControls final
{
public:
    enum class Corner
    {
        TopLeft,
        BottomLeft
    };

    struct BottomBar
    {
        QWidget *bar = nullptr;
        Button *previous = nullptr; // "upbtn", tag 1
        QLabel *numlable = nullptr; // "0/0"
        Button *next = nullptr;     // "nextbtn", tag 2
        Button *signbtn = nullptr;  // "signnormal" / "signselect"
    };

    static constexpr int kPreviousTag = 1;
    static constexpr int kNextTag = 2;

    // "backicon", 15 from the corner's edges, a square of side 30 (phone) or 40 (pad) scaled by width.
    static Button *backButton(QWidget *parent, Corner corner);
    // The bar, 10 above the bottom of parent, full width, 35 (phone) or 50 (pad) high; shown. A tap on
    // previous or next calls stepTapped with that button, a tap on the sign button calls signTapped;
    // both only while parent lives.
    static BottomBar bottomBar(QWidget *parent, const std::function<void(Button *)> &stepTapped,
                               const std::function<void()> &signTapped);
    // Moves current one document back or forward by the tapped bar button (next by its tag, anything
    // else previous); at either end it shows "当前为第一篇" / "当前为最后一篇" and returns false.
    [[nodiscard]] static bool step(const Button *sender, int &current, int count);

    DocumentControls() = delete;
};
