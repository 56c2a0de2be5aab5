/*
 * Prepares the floating-point unit before the application, then creates both forms and runs it.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "floatfaults.h"
#include "tapplication.h"

int main(int argc, char* argv[]) {
    InitFloatingPointUnit();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    Application->Run();
    return 0;
}
