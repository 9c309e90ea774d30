// Pictures of the helper's dialog as a user sees it, taken from the X server, and what they must show:
// a picture that is blank, or a page that looks like another page, is a dialog that did not draw or a
// notebook that did not turn.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <wx/string.h>
#include <wx/window.h>

// Saves the window as it stands on the screen (imagemagick's import) as the PNG file, making its
// directory first.
::testing::AssertionResult TakeScreenshot(const wxWindow *window, const wxString &file);

// Each picture shows something (many colours, none of them covering nearly all of it), and no two of
// them show the same: one picture a page, each page unlike every other.
::testing::AssertionResult PicturesShowDistinctPages(const std::vector<wxString> &files);
