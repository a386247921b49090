// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's panels: the named panel resources "Tintaglow" and "Antique"
// (app/panels/*.ui) built as widgets for their owner, an effect.
//
// A resource holds three views: "effectView" (the main panel, which the
// loader returns), "effectView2" and "effectView3" (handed out by subPanel).
// The views are taken out of the resource's container so that the window can
// place each one in its own pane; they stay alive, owned by the resource
// while unplaced, by their pane while placed, until the platform that loaded
// them is destroyed.
//
// Controls are found by object name in any of the three views. A control
// with an "action" property is connected to its owner: every change the user
// makes sends panelAction(action, value). Sliders run from 0 to 1000 steps
// and report steps / 1000.0f, so a value is a float from 0 to 1 in steps of
// 0.001, and they report continuously while dragged; a slider's value is
// shown beside it in a label named "<slider>Value". Segmented switches report
// the selected index, colour chips their colour's components (0 to 1), push
// buttons nothing. Setting any control from code sends nothing.
#pragma once

#include "PlatformServices.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QSlider;

// Slider positions: value = position / kTgSliderSteps.
inline constexpr int kTgSliderSteps = 1000;

class QtPanelResource;

class QtPanel final : public PlatformPanel {
  public:
    QtPanel(QtPanelResource* resource, QWidget* widget) : resource_(resource), widget_(widget) {}

    // The view to place in a window; null once it has been deleted.
    QWidget* widget() const { return widget_; }

    void setControlValue(const std::string& control, double value) override;
    void setControlColor(const std::string& control, const PlatformControlValue& colour) override;
    void setImageList(const std::string& control, const std::string& listName) override;
    void setImageListMark(const std::string& control, const std::vector<std::string>& titles) override;
    PlatformPanel* subPanel(const std::string& name) override;

    // The control of that name in any of the resource's views, or null.
    QWidget* control(const std::string& name) const;

  private:
    QtPanelResource* resource_;
    QPointer<QWidget> widget_;
};

// The widget of a panel handed out by the desktop platform, or null.
QWidget* TgPanelWidget(PlatformPanel* panel);

// One loaded resource: its views, its panels and the owner its controls
// report to.
class QtPanelResource {
  public:
    // Null for a name that is not an effect panel resource.
    static std::unique_ptr<QtPanelResource> load(const std::string& name, PlatformPanelOwner* owner);
    ~QtPanelResource();
    QtPanelResource(const QtPanelResource&) = delete;
    QtPanelResource& operator=(const QtPanelResource&) = delete;

    QtPanel* mainPanel() { return panels_.front().get(); }
    QtPanel* panel(const std::string& viewName);
    QWidget* control(const std::string& name) const;
    PlatformPanelOwner* owner() const { return owner_; }

  private:
    QtPanelResource(QWidget* container, PlatformPanelOwner* owner);
    void connectControls();
    void showSliderValue(QSlider* slider) const;

    QWidget* container_;
    PlatformPanelOwner* owner_;
    std::vector<QPointer<QWidget>> views_;
    std::vector<std::unique_ptr<QtPanel>> panels_;
};
