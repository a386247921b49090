// SPDX-License-Identifier: GPL-3.0-or-later
#include "SegmentedSwitch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

// Builds a gapless row of checkable buttons in which a button's id in the group is its segment
// index. setLabels() replaces the buttons, and selection is read from and written to the group.
// idClicked is forwarded as segmentChanged; it follows clicks, not setChecked(), so selecting by
// code stays silent.
SegmentedSwitch::SegmentedSwitch(QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedSwitch::segmentChanged);
}

void SegmentedSwitch::setLabels(const QStringList& labels) {
    for (QAbstractButton* button : group_->buttons()) {
        group_->removeButton(button);
        delete button;
    }
    labels_ = labels;
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], this);
        button->setObjectName(QStringLiteral("segment%1").arg(i));
        button->setCheckable(true);
        button->setChecked(i == 0);
        row_->addWidget(button);
        group_->addButton(button, i);
    }
    // The new buttons have no tips yet, so the kept ones are applied again; this also lets tips be
    // set before labels.
    setSegmentToolTips(toolTips_);
}

void SegmentedSwitch::setSegmentToolTips(const QStringList& toolTips) {
    toolTips_ = toolTips;
    for (int i = 0; i < toolTips.size(); ++i)
        if (QAbstractButton* button = segmentButton(i))
            button->setToolTip(toolTips[i]);
}

int SegmentedSwitch::selectedSegment() const {
    // -1 when no segment is checked, as after setSelectedSegment(-1) or before any labels are set.
    return group_->checkedId();
}

void SegmentedSwitch::setSelectedSegment(int index) {
    if (QAbstractButton* button = segmentButton(index)) {
        // The exclusive group unchecks the previous segment.
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

QAbstractButton* SegmentedSwitch::segmentButton(int index) const {
    return group_->button(index);
}
