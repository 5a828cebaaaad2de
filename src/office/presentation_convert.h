// A presentation (.pptx, .pptm, .ppsx, .potx) converted in its package. The font of a run is its
// own a:rPr a:latin typeface, else the paragraph's, the shape's list style for the paragraph's
// level, the matching placeholder of the slide's layout and of the layout's master, the master's
// text styles (title, body or other) and the presentation's default text style; a theme font
// (+mn-lt, +mj-lt) is the master's theme's minor or major Latin font. Slides, layouts, masters,
// notes, charts and SmartArt text are converted by their fonts, the legacy fonts renamed wherever
// a typeface names one (themes included); document properties by the presentation's charset.
#ifndef LORVEX_OFFICE_PRESENTATION_CONVERT_H_
#define LORVEX_OFFICE_PRESENTATION_CONVERT_H_

#include <string>
#include <string_view>

#include "office/office_convert.h"

namespace lorvex {

// As ConvertPackage; with a null output only reads and decides, as a detection does.
PackageOutcome ConvertPresentation(int source, int target, std::string_view input, const PackageOptions& options,
                                   std::string* output);

// The text of the slides, then of the notes, as stored: a paragraph a line, ended by CR LF.
bool ExtractPresentationText(std::string_view input, std::string& text, std::string& reason);

// The part a relationship of part names: target resolved against the part's folder ("../x").
std::string RelationshipTarget(std::string_view part, std::string_view target);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_PRESENTATION_CONVERT_H_
