#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <clocale>
#include <cstdlib>

// Window tests run without a display, at 96 dpi, in a known locale; a test that needs
// another decimal separator sets it itself.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qunsetenv("QT_SCALE_FACTOR");
    setenv("LC_ALL", "C.UTF-8", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
