#pragma once

// The maker's emblem, a square SVG document compiled into the program (emblem.svg).
extern const char emblemSvg[];
