#include "TechForm.h"

TK_IMPLEMENT_CLASS(TTechForm, TForm)
