// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPanel.h"

#include "ColorChip.h"
#include "GenericImageList.h"
#include "GenericImageListProtocol.h"
#include "SegmentedSwitch.h"

#include "ui_Antique.h"
#include "ui_Tintaglow.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace {

// Builds a panel's widgets from its form, splits them into three views and links the controls with
// the owner in both directions. Changes travel from a widget's signal to the owner's
// controlChanged or panelAction. Values set from code come in through QtPanel, which finds the
// control by name across the views and blocks its signals while setting it, so the owner gets no
// echo. Panels hold a plain pointer to the resource that owns them and must not be used after it.
// An index means the same view in this array, in views_ and in panels_.
const char* const kViewNames[] = {"effectView", "effectView2", "effectView3"};

QString sliderValueText(int position) {
    // Rounds to whole percent, halves away from zero: position 505 of 1000 is 50.5 and reads "51
    // %".
    return QStringLiteral("%1 %").arg(std::lround(position * 100.0 / kTgSliderSteps));
}

PlatformControlValue colourValue(const QColor& colour) {
    PlatformControlValue value;
    value.red = colour.redF();
    value.green = colour.greenF();
    value.blue = colour.blueF();
    value.alpha = colour.alphaF();
    return value;
}

} // namespace

std::unique_ptr<QtPanelResource> QtPanelResource::load(const std::string& name, PlatformPanelOwner* owner) {
    auto* container = new QWidget;
    if (name == "Tintaglow") {
        // `ui` only holds pointers; the widgets belong to the container and outlive this local.
        Ui::TintaglowPanel ui;
        ui.setupUi(container);
    } else if (name == "Antique") {
        Ui::AntiquePanel ui;
        ui.setupUi(container);
    } else {
        delete container;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<QtPanelResource>(new QtPanelResource(container, owner));
}

QtPanelResource::QtPanelResource(QWidget* container, PlatformPanelOwner* owner)
    : container_(container), owner_(owner) {
    for (const char* viewName : kViewNames) {
        QWidget* view = container_->findChild<QWidget*>(QString::fromLatin1(viewName));
        // A view the form lacks is still added, as null, so that the indexes keep matching
        // kViewNames.
        views_.emplace_back(view);
        panels_.push_back(std::make_unique<QtPanel>(this, view));
    }
    // Must run before the views leave the container, since it finds the controls by searching the
    // container's children.
    connectControls();
    // Each view is placed on its own; out of the container they wait hidden.
    for (const QPointer<QWidget>& view : views_)
        if (view) {
            view->hide();
            view->setParent(nullptr);
        }
}

// The tracked pointers turn null for views already deleted with their pane, so no view is deleted
// twice.
QtPanelResource::~QtPanelResource() {
    // A view still in a pane goes with its window; the others are ours.
    for (const QPointer<QWidget>& view : views_)
        if (view && !view->parentWidget())
            delete view.data();
    // The views were taken out in the constructor, so this deletes just what is left of the form.
    delete container_;
}

QtPanel* QtPanelResource::panel(const std::string& viewName) {
    for (size_t i = 0; i < std::size(kViewNames); ++i)
        if (viewName == kViewNames[i])
            return panels_[i].get();
    return nullptr;
}

QWidget* QtPanelResource::control(const std::string& name) const {
    const QString objectName = QString::fromStdString(name);
    for (const QPointer<QWidget>& view : views_) {
        if (!view)
            continue;
        // findChild looks at descendants only, so the view's own name is compared first.
        if (view->objectName() == objectName)
            return view;
        if (QWidget* found = view->findChild<QWidget*>(objectName))
            return found;
    }
    return nullptr;
}

void QtPanelResource::showSliderValue(QSlider* slider) const {
    // The label is found by name: a slider "size" writes to "sizeValue". Without such a QLabel
    // nothing happens.
    if (auto* label = qobject_cast<QLabel*>(control(slider->objectName().toStdString() + "Value")))
        label->setText(sliderValueText(slider->value()));
}

void QtPanelResource::connectControls() {
    PlatformPanelOwner* owner = owner_;
    // Value controls report under their own names, which the owner binds to
    // its parameters; buttons report the action they carry.
    for (QWidget* widget : container_->findChildren<QWidget*>()) {
        // Copied into the handlers below, which run long after this loop has ended.
        const std::string name = widget->objectName().toStdString();
        if (auto* slider = qobject_cast<QSlider*>(widget)) {
            // The slider is also the connection's context, so the connection ends when the slider
            // is deleted.
            QObject::connect(slider, &QSlider::valueChanged, slider, [this, owner, slider, name](int position) {
                showSliderValue(slider);
                PlatformControlValue value;
                value.number = float(position) / float(kTgSliderSteps);
                owner->controlChanged(name, value);
            });
        } else if (auto* segments = qobject_cast<SegmentedSwitch*>(widget)) {
            QObject::connect(segments, &SegmentedSwitch::segmentChanged, segments, [owner, name](int index) {
                PlatformControlValue value;
                value.number = index;
                owner->controlChanged(name, value);
            });
        } else if (auto* chip = qobject_cast<ColorChip*>(widget)) {
            QObject::connect(chip, &ColorChip::colorChosen, chip, [owner, name](const QColor& colour) {
                owner->controlChanged(name, colourValue(colour));
            });
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // The action is read once, here: changing the property later has no effect, and a
            // button without one stays unconnected.
            const std::string action = widget->property("action").toString().toStdString();
            if (!action.empty())
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [owner, action] { owner->panelAction(action, PlatformControlValue{}); });
        }
    }
}

QWidget* QtPanel::control(const std::string& name) const {
    return resource_->control(name);
}

// Shows a value without reporting it to the owner. An unknown name, or a control that is neither a
// slider nor a segmented switch, is ignored.
void QtPanel::setControlValue(const std::string& name, double value) {
    QWidget* widget = control(name);
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
        {
            const QSignalBlocker quiet(slider);
            // Rounds to the nearest step: 0.3337 becomes position 334.
            slider->setValue(int(std::lround(value * kTgSliderSteps)));
        }
        // With signals blocked, the handler that normally updates the label did not run, so it is
        // done here. Reading the slider back shows the position it accepted after limiting it to
        // its range.
        if (auto* label = qobject_cast<QLabel*>(control(name + "Value")))
            label->setText(sliderValueText(slider->value()));
    } else if (auto* segments = qobject_cast<SegmentedSwitch*>(widget)) {
        const QSignalBlocker quiet(segments);
        // The index arrives as a double and the cast drops any fraction: 2.0 selects segment 2.
        segments->setSelectedSegment(int(value));
    }
}

void QtPanel::setControlColor(const std::string& name, const PlatformControlValue& colour) {
    if (auto* chip = qobject_cast<ColorChip*>(control(name))) {
        const QSignalBlocker quiet(chip);
        chip->setColor(QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue),
                                        float(colour.alpha)));
    }
}

void QtPanel::setImageList(const std::string& name, const std::string& listName) {
    if (auto* list = qobject_cast<GenericImageList*>(control(name))) {
        // The owner is known only as a PlatformPanelOwner; the cast gives null when it does not
        // also implement the list protocol. The delegate is set before the list is named.
        list->setDelegate(dynamic_cast<GenericImageListProtocol*>(resource_->owner()));
        list->setList(listName);
    }
}

void QtPanel::setImageListMark(const std::string& name, const std::vector<std::string>& titles) {
    if (auto* list = qobject_cast<GenericImageList*>(control(name)))
        list->markTitles(titles);
}

PlatformPanel* QtPanel::subPanel(const std::string& name) {
    // The lookup goes to the shared resource, so any of its panels can hand out the others; an
    // unknown name gives null.
    return resource_->panel(name);
}

QWidget* TgPanelWidget(PlatformPanel* panel) {
    // The cast gives null for a null panel and for a panel of another platform's class.
    auto* qtPanel = dynamic_cast<QtPanel*>(panel);
    return qtPanel ? qtPanel->widget() : nullptr;
}
