#include "floatfaults.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

void InitFloatingPointUnit() {
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t control = _FPU_DEFAULT;
    control = (control & ~_FPU_EXTENDED & ~_FPU_DOUBLE & ~_FPU_SINGLE) | _FPU_EXTENDED;
    control = (control & ~(_FPU_RC_DOWN | _FPU_RC_UP | _FPU_RC_ZERO)) | _FPU_RC_NEAREST;
    control |=
        _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(control);
    std::fesetround(FE_TONEAREST);
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    ClearFloatFaults();
}
