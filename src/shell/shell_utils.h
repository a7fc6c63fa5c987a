// The shell's shared helpers: texts and levels, XML files, folders, the loan
// offer, model tests and the office view's hover hints.
#pragma once
#include "shell/shell_utils_folders.h"
#include "shell/shell_utils_hover.h"
#include "shell/shell_utils_model.h"
#include "shell/shell_utils_money.h"
#include "shell/shell_utils_text.h"
#include "shell/shell_utils_xml.h"
