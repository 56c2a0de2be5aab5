#include "layoutfonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <cmath>
#include <vector>

namespace {

constexpr char kFolderVariable[] = "QUAVELIN_FONTS_DIR";
constexpr char kFontsWineFolder[] = "/usr/share/wine/fonts";

// fonts-wine's files of the faces the layouts name.
constexpr const char* kFaceFiles[] = {"ms_sans_serif.ttf", "tahoma.ttf"};

// Letters and digits, whose width stands for the width of any caption.
constexpr char kWidthSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A face at a height the layouts use: the bitmap strike that shows it (fonts-wine names
// "MS Sans Serif"'s strikes by their cell height; 0 for an outline face) and the width of
// kWidthSample in the face, so that a substitute can be sized without the face.
struct TLayoutFace {
    const char* Family;
    int Height;
    int Strike;
    int SampleWidth;
};
constexpr TLayoutFace kLayoutFaces[] = {
    {"MS Sans Serif", 11, 13, 383},
    {"Tahoma", 9, 0, 305},
};

std::vector<int>& RegisteredFaces() {
    static std::vector<int> ids;
    return ids;
}

// The layouts name faces Debian lacks; these are the nearest families it installs
// (fonts-liberation, fonts-dejavu-core), metric-compatible where one exists.
void SubstituteFonts() {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial Black", {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions("Courier New", {"Liberation Mono", "DejaVu Sans Mono"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "DejaVu Serif"});
    QFont::insertSubstitutions("Tahoma", {"DejaVu Sans", "Liberation Sans"});
}

// The pixel height of a layout font: its pixel size, or its point size at 96 dpi.
int LayoutHeight(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
}

const TLayoutFace* FindLayoutFace(const QString& family, int height) {
    for (const TLayoutFace& face : kLayoutFaces) {
        if (family.compare(QLatin1String(face.Family), Qt::CaseInsensitive) == 0 &&
            face.Height == height) {
            return &face;
        }
    }
    return nullptr;
}

bool IsInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

int SampleWidth(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidthSample));
}

bool IsBitmapFace(const QString& family) {
    return IsInstalled(family) && !QFontDatabase::isSmoothlyScalable(family);
}

bool CanServe(const TLayoutFace& face, qreal devicePixelRatio) {
    const QString family = QString::fromLatin1(face.Family);
    if (!IsInstalled(family)) return false;
    if (!IsBitmapFace(family)) return face.Strike == 0;
    if (face.Strike == 0) return false;
    QFont strike(family);
    strike.setPixelSize(face.Strike);
    const int registered = QFontInfo(strike).pixelSize();
    return std::abs(registered - face.Strike * devicePixelRatio) <= 1.0;
}

// The first substitute installed, at the largest size whose sample is no wider than
// `sampleWidth` (at the layout's height when that is 0).
QFont Substitute(const QFont& layoutFont, int height, int sampleWidth) {
    QFont font = layoutFont;
    font.setPixelSize(height);
    for (const QString& family : QFont::substitutes(layoutFont.family())) {
        if (!IsInstalled(family)) continue;
        font.setFamily(family);
        int size = height;
        while (sampleWidth > 0 && size > 1 && SampleWidth(family, size) > sampleWidth) --size;
        font.setPixelSize(size);
        return font;
    }
    return font;
}

QString LayoutFacesFolder() {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    return folder.isEmpty() ? QString::fromLatin1(kFontsWineFolder) : folder;
}

}  // namespace

void LoadLayoutFaces() {
    SubstituteFonts();
    for (const int id : RegisteredFaces()) QFontDatabase::removeApplicationFont(id);
    RegisteredFaces().clear();
    // Qt reads the files itself, so fontconfig's rule against bitmap faces does not apply.
    const QDir folder(LayoutFacesFolder());
    for (const char* file : kFaceFiles) {
        const QString path = folder.filePath(QString::fromLatin1(file));
        if (!QFileInfo::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) RegisteredFaces().push_back(id);
    }
}

QFont ScreenFont(const QFont& layoutFont, qreal devicePixelRatio) {
    const int height = LayoutHeight(layoutFont);
    QFont font = layoutFont;
    const TLayoutFace* face = FindLayoutFace(layoutFont.family(), height);
    if (face == nullptr) {
        // A bitmap face at a height it has no strike for would show its one strike.
        if (IsBitmapFace(layoutFont.family())) return Substitute(layoutFont, height, 0);
        font.setPixelSize(height);
        return font;
    }
    if (!CanServe(*face, devicePixelRatio)) {
        return Substitute(layoutFont, height, face->SampleWidth);
    }
    font.setPixelSize(face->Strike != 0 ? face->Strike : height);
    return font;
}

void UseScreenFonts(QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    window.setFont(ScreenFont(window.font(), ratio));
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->testAttribute(Qt::WA_SetFont)) {
            control->setFont(ScreenFont(control->font(), ratio));
        }
    }
}
