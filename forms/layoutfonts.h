#pragma once

#include <QFont>

class QWidget;

// The layouts were drawn with "MS Sans Serif" (a bitmap face) and "Tahoma" at sizes in
// pixels. Debian's fonts-wine re-creates both with the same metrics; they are read from
// QUAVELIN_FONTS_DIR when it is set, else from fonts-wine's own folder.

// Registers the faces for this program alone, leaving the system's font settings as they
// are. Needs the QApplication; must run before any form loads. A face that is missing or
// unreadable is left out, and its captions are shown in a substitute (ScreenFont).
void LoadLayoutFaces();

// The font that shows a layout's font at the given device pixel ratio. A layout's point
// size is the pixel height it had at 96 dpi, which the font keeps at any logical dpi.
// Qt draws a bitmap face only at the one strike it registered, unscaled: the strike is
// used where it is within 1 pixel of the size needed, and elsewhere, as for a missing
// face, an outline substitute at the largest size whose text is no wider than the face's.
QFont ScreenFont(const QFont& layoutFont, qreal devicePixelRatio);

// Gives the window, and every control inside it with a font of its own, its ScreenFont.
void UseScreenFonts(QWidget& window);
