// The settings window's preview of the page background: one of the nine gradient types in a small box.
#pragma once

#include "project/pp_settings.h"

class QPainter;

// Types 0-2 a plain gradient (horizontal, vertical, diagonal); 3-5 horizontal and 6-8 vertical, mirrored back
// to the first colour after a quarter, a half or three quarters; then a grey outline.
void RysujPodgladTla(QPainter& painter, int width, int height, int type, TColor first, TColor second);
