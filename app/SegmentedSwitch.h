// SPDX-License-Identifier: GPL-3.0-or-later
// A row of mutually exclusive segments (the merge-style switch). Exactly one
// segment is selected once the labels are set. Choosing a segment emits
// segmentChanged with its index (also when it was already selected, as a
// pressed segment reports itself); setSelectedSegment emits nothing.
#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

class SegmentedSwitch : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels)
    Q_PROPERTY(QStringList segmentToolTips READ segmentToolTips WRITE setSegmentToolTips)

  public:
    explicit SegmentedSwitch(QWidget* parent = nullptr);

    QStringList labels() const { return labels_; }
    // One segment per label; the first is selected.
    void setLabels(const QStringList& labels);
    QStringList segmentToolTips() const { return toolTips_; }
    void setSegmentToolTips(const QStringList& toolTips);

    int segmentCount() const { return int(labels_.size()); }
    int selectedSegment() const;
    // An index outside the segments selects none.
    void setSelectedSegment(int index);
    QAbstractButton* segmentButton(int index) const;

  signals:
    void segmentChanged(int index);

  private:
    QStringList labels_;
    QStringList toolTips_;
    QButtonGroup* group_;
    QHBoxLayout* row_;
};
