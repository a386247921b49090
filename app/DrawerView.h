// SPDX-License-Identifier: GPL-3.0-or-later
// The background of a side panel: its area painted the platform's light grey
// (grey level 2/3, opaque). Nothing else.
#pragma once

#include <QWidget>

class DrawerView : public QWidget {
    Q_OBJECT

  public:
    explicit DrawerView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
