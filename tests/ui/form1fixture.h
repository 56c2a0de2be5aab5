#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "messageboxrecorder.h"
#include "tapplication.h"
#include "tlabel.h"
#include "tpaintbox.h"

// The real main window and the hidden About box, loaded from their layouts as the
// program loads them, with the message boxes answered. Controls are found by their
// names in the layout.
class Form1Test : public testing::Test {
protected:
    Form1Test() {
        application.CreateForm(Form1);
        application.CreateForm(AboutBox);
    }

    template <class Control>
    Control& Find(const char* name, QWidget* form = nullptr) {
        auto* control = (form != nullptr ? form : Form1)->findChild<Control*>(name);
        if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }

    // What the point-value label shows.
    std::string Probe() { return Find<TLabel>("Label2").Caption(); }

    // A mouse move over the drawing area, in its own coordinates, no button held.
    void MoveMouse(int x, int y) { MoveMouse(QPointF(x, y)); }
    // On a scaled screen the pointer rests between logical pixels.
    void MoveMouse(QPointF place) {
        auto& box = Find<TPaintBox>("PaintBox1");
        QMouseEvent move(QEvent::MouseMove, place, box.mapToGlobal(place), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &move);
    }

    TApplication application;
    MessageBoxRecorder boxes;
};
