// The show's wide text (captions, titles, the editor's cells) as UTF-8, for the backends
// whose toolkit takes it (SDL, the page) and the page's own calls. One code point a wide
// character, as wchar_t holds them there (32 bits); Windows converts through its own API.
#pragma once

#include <string>

std::string Utf8Of(const std::wstring& text);
