/*
 * Holds only TPCIForm's class information, because its constructor is inline.
 */
#include "setupctrls/PCIForm.h"

TK_IMPLEMENT_CLASS(TPCIForm, TForm)
