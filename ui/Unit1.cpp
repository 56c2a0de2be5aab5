#include "Unit1.h"

#include <array>

#include "Unit2.h"
#include "canvassurface.h"
#include "conversions.h"
#include "drawmap.h"
#include "keyfilter.h"
#include "messagebox.h"
#include "potential.h"
#include "progresssteps.h"
#include "readinputs.h"
#include "tapplication.h"

// The captions beside the drawing area name the plates that really are on those sides:
// "V4" on the left (StaticText23) and "V2" on the right (StaticText25).

bool MapReady = false;
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) { setupUi(this); }

FieldTextReader TForm1::FieldReader() const {
    return [this](int fieldNumber) { return FieldText(fieldNumber); };
}

std::string TForm1::FieldText(int fieldNumber) const {
    const std::array<const TEdit*, 7> fields = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
    return fields.at(fieldNumber - 1)->Text();
}

// Not GridOf's count: the progress bar takes the product in 32 bits, wrapped, a negative
// side included, and SetMax refuses what comes out below 0.
std::int32_t GridPointCount(std::int32_t length, std::int32_t height) {
    const std::uint32_t columns = static_cast<std::uint32_t>(length) + 1u;
    const std::uint32_t rows = static_cast<std::uint32_t>(height) + 1u;
    return static_cast<std::int32_t>(columns * rows);
}

void TForm1::FormCreate(TObject*) { MapReady = false; }

void TForm1::Button1Click(TObject*) {
    Application->ProcessMessages();
    const auto input =
        ReadInputs(FieldReader(), InputUse::Map, [this](std::int32_t length, std::int32_t height) {
            ProgressBar1->SetMax(GridPointCount(length, height));
        });
    if (!input) {
        ShowMessage("Valores imcompletos");
        return;
    }
    CanvasSurface surface(*PaintBox1->Canvas());
    ProgressSteps progress(*ProgressBar1);
    DrawMap(*input, surface, progress);
    MapReady = true;
}

void TForm1::Button2Click(TObject*) {
    PaintBox1->Refresh();
    MapReady = false;
    ProgressBar1->SetPosition(0);
}

void TForm1::Edit1KeyPress(TObject*, char32_t& Key) { Key = FilterFieldKey(Key); }

void TForm1::Edit1Change(TObject*) { Button2->Click(); }

void TForm1::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y) {
    if (!MapReady) return;
    const auto input = ReadInputs(FieldReader(), InputUse::Probe);
    if (!input) return;
    const long double potential = PotentialAt(*input, X, Y);
    Label2->SetCaption(FloatToStr(potential));
}

void TForm1::About2Click(TObject*) { AboutBox->ShowModal(); }
