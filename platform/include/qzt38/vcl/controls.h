// The controls of a form: label, single-line edit field, push button and memo.
#pragma once

#include "qzt38/vcl/button.h"
#include "qzt38/vcl/edit.h"
#include "qzt38/vcl/label.h"
#include "qzt38/vcl/memo.h"
