/*
 * Builds the About box from its layout; OK closes it.
 */
#include "Unit2.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : TForm(parent) { setupUi(this); }

void TAboutBox::OKButtonClick(TObject* /*Sender*/) { Close(); }
