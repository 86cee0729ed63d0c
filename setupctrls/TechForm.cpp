/*
 * Supplies the class macro's implementation for TTechForm, whose constructor is inline.
 */
#include "setupctrls/TechForm.h"

TK_IMPLEMENT_CLASS(TTechForm, TForm)
