#pragma once

// The window templates of the common interface, built in code and registered by path: "UIs/UIMessageBox",
// "UIs/UIMessageTip", "UIs/UIProcessTip", "UIs/UISystemNotice", "UIs/UIUpdateContent", "UIs/UISettings"
// and "UIs/UILoading" (the loading screen that match scenes place). Their layout and tuning values are
// named here, in one place.

#include "engine/Color.h"
#include "engine/Vector2.h"

namespace engine {
class Resources;
} // namespace engine

namespace CommonWindowTemplates {

// Registers every template not yet registered with `resources` (cheap when all are).
void Register(engine::Resources& resources);

inline constexpr const char* kLoadingResource = "UIs/UILoading";

// Drawing order of the windows' canvases: the dialogs above every screen, the busy tip above them.
inline constexpr int kLoadingSortOrder = 50;
inline constexpr int kWindowSortOrder = 100;
inline constexpr int kNoticeSortOrder = 150;
inline constexpr int kMessageBoxSortOrder = 200;
inline constexpr int kMessageTipSortOrder = 250;
inline constexpr int kProcessTipSortOrder = 300;

// The reference screen (the canvas's reference resolution).
inline constexpr engine::Vector2 kScreen{1280.0f, 720.0f};

// Colours.
inline constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr engine::Color kPanel{0.13f, 0.16f, 0.22f, 0.96f};
inline constexpr engine::Color kTitleBar{0.20f, 0.33f, 0.55f, 1.0f};
inline constexpr engine::Color kTextColor{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr engine::Color kOkButton{0.22f, 0.62f, 0.32f, 1.0f};
inline constexpr engine::Color kNoButton{0.66f, 0.25f, 0.22f, 1.0f};
inline constexpr engine::Color kToast{0.08f, 0.08f, 0.10f, 0.85f};
inline constexpr engine::Color kBanner{0.55f, 0.12f, 0.10f, 0.9f};
inline constexpr engine::Color kMark{0.30f, 0.80f, 0.40f, 1.0f};
inline constexpr engine::Color kSwitchOff{0.35f, 0.35f, 0.38f, 1.0f};

// Message box.
inline constexpr engine::Vector2 kBoxSize{560.0f, 320.0f};
inline constexpr engine::Vector2 kBoxButtonSize{160.0f, 56.0f};
inline constexpr int kBoxTitleFont = 26;
inline constexpr int kBoxMessageFont = 22;
inline constexpr int kBoxButtonFont = 22;

// Toast: the three stages' upward distances and times.
inline constexpr engine::Vector2 kToastSize{520.0f, 56.0f};
inline constexpr float kToastY = 260.0f;
inline constexpr float kToastRise1 = 40.0f;
inline constexpr float kToastTime1 = 0.25f;
inline constexpr float kToastRise2 = 20.0f;
inline constexpr float kToastTime2 = 1.5f;
inline constexpr float kToastRise3 = 40.0f;
inline constexpr float kToastTime3 = 0.4f;
inline constexpr int kToastFont = 22;

// Busy tip: the background follows the message's width plus a margin, never below the minimum.
inline constexpr float kBusyMinWidth = 300.0f;
inline constexpr float kBusyMargin = 80.0f;
inline constexpr float kBusyHeight = 70.0f;
inline constexpr int kBusyFont = 24;

// System notice banner.
inline constexpr engine::Vector2 kBannerSize{900.0f, 48.0f};
inline constexpr float kBannerY = 620.0f;
inline constexpr int kBannerFont = 22;

// Update notes and settings.
inline constexpr engine::Vector2 kNotesSize{760.0f, 480.0f};
inline constexpr engine::Vector2 kSettingsSize{520.0f, 340.0f};
inline constexpr engine::Vector2 kSwitchSize{90.0f, 44.0f};

// Loading screen.
inline constexpr engine::Color kLoadingBack{0.06f, 0.07f, 0.10f, 1.0f};
inline constexpr engine::Vector2 kLoadingPictureSize{800.0f, 420.0f};

} // namespace CommonWindowTemplates
