#pragma once

#include <QString>

// Two toasts of their own over the key window: a dimming cover that swallows every tap, and a white
// card with the message. Each fades out by itself (0.5 s, after 2 s or 3 s) and is removed; a toast
// shown while another is up lies over it. Nothing happens without a key window.
// Main thread.
class HudTool final
{
public:
    static constexpr int kMessageDelayMs = 2000;
    static constexpr int kGreenMessageDelayMs = 3000;
    static constexpr int kFadeMs = 500;
    static constexpr qreal kCoverAlpha = 0.5;
    static constexpr qreal kCornerRadius = 10.0;

    // A success icon above the text.
    static void showMessage(const QString &text);
    // The title "操作成功" above the text.
    static void showGreenMessage(const QString &text);

    HudTool() = delete;
};
