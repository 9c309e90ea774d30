#include "screenshots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

namespace {

// A drawn dialog has text, frames and their anti-aliased edges: over a thousand colours on GTK, with the
// page's white and the dialog's grey the most of them. A window that drew nothing is one or two colours.
constexpr size_t FewestColours = 32;
constexpr double MostOfOneColour = 0.9;
// Two pages differ in a few per cent of the dialog's pixels at the least (the two grid pages); a
// blinking caret or a focus frame is a few dozen.
constexpr double LeastDifferentShare = 0.005;

// Why the picture shows nothing, or empty when it shows something.
std::string Blankness(const wxImage &picture) {
    const unsigned char *rgb = picture.GetData();
    const size_t pixels = (size_t)picture.GetWidth() * picture.GetHeight();
    std::unordered_map<uint32_t, size_t> colours;
    for (size_t i = 0; i < pixels; ++i, rgb += 3)
        colours[(uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2]]++;
    size_t most = 0;
    for (const auto &colour : colours)
        most = std::max(most, colour.second);
    if (colours.size() >= FewestColours && most <= MostOfOneColour * pixels) return std::string();
    return std::to_string(colours.size()) + " colours, the commonest on " + std::to_string(most) + " of " +
           std::to_string(pixels) + " pixels";
}

size_t DifferentPixels(const wxImage &a, const wxImage &b) {
    const size_t pixels = (size_t)a.GetWidth() * a.GetHeight();
    const unsigned char *p = a.GetData(), *q = b.GetData();
    size_t different = 0;
    for (size_t i = 0; i < pixels; ++i, p += 3, q += 3)
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) different++;
    return different;
}

} // namespace

::testing::AssertionResult TakeScreenshot(const wxWindow *window, const wxString &file) {
    wxFileName::Mkdir(wxFileName(file).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxRect rect = window->GetScreenRect();
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d %s", rect.width,
                                              rect.height, rect.x, rect.y, file);
    const long status = wxExecute(command, wxEXEC_SYNC);
    if (status != 0) return ::testing::AssertionFailure() << command << " ended with " << status;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PicturesShowDistinctPages(const std::vector<wxString> &files) {
    std::vector<wxImage> pictures;
    for (const wxString &file : files) {
        wxImage picture;
        if (!picture.LoadFile(file, wxBITMAP_TYPE_PNG))
            return ::testing::AssertionFailure() << "no picture in " << file;
        const std::string blank = Blankness(picture);
        if (!blank.empty()) return ::testing::AssertionFailure() << file << " is blank: " << blank;
        pictures.push_back(picture);
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            const wxImage &a = pictures[i], &b = pictures[j];
            if (a.GetSize() != b.GetSize()) continue;
            const size_t pixels = (size_t)a.GetWidth() * a.GetHeight();
            const size_t different = DifferentPixels(a, b);
            if (different < LeastDifferentShare * pixels)
                return ::testing::AssertionFailure()
                       << files[i] << " and " << files[j] << " show the same: " << different << " of "
                       << pixels << " pixels differ";
        }
    return ::testing::AssertionSuccess();
}
