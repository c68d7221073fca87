// The controls of a form: label, single-line edit field, push button and memo.
#pragma once

#include "vcl/button.h"
#include "vcl/edit.h"
#include "vcl/label.h"
#include "vcl/memo.h"
