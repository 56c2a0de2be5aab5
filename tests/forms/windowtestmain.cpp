#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <clocale>
#include <cstdlib>

// Window tests run without a display, at 96 dpi, in a known locale; a test that needs
// another decimal separator sets it itself. QUAVELIN_TEST_SCALE_FACTOR runs them on a
// scaled screen instead.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    const QByteArray scale = qgetenv("QUAVELIN_TEST_SCALE_FACTOR");
    if (scale.isEmpty()) {
        qunsetenv("QT_SCALE_FACTOR");
    } else {
        qputenv("QT_SCALE_FACTOR", scale);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
