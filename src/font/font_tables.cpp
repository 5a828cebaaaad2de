// Fonts shipped for each Vietnamese charset family, with the face numbering that links
// counterparts across families. Row order is search order. Names are Windows-1252 bytes.
#include "font/font_tables.h"

namespace lorvex {

// clang-format off
// CharsetId 0, 1, 2, 3, 6, 10.
constexpr FontRow UnicodeFonts[kUnicodeFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "Times New Roman", 0, 0, 0},
    {0, "Times New Roman CE", 0, 0, 0},
    {0, "Times New Roman (Vietnamese)", 0, 0, 0},
    {1, "Arial", 1, 0, 1},
    {1, "Arial CE", 1, 0, 1},
    {1, "Arial (Vietnamese)", 1, 0, 1},
    {2, "Courier New", 2, 0, 2},
    {2, "Courier New CE", 2, 0, 2},
    {2, "Courier New (Vietnamese)", 2, 0, 2},
    {3, "Verdana", 3, 0, 1},
    {3, "Verdana CE", 3, 0, 1},
    {3, "Verdana (Vietnamese)", 3, 0, 1},
    {200, "Tahoma", 1, 0, 1},
    {200, "Tahoma CE", 1, 0, 1},
    {200, "Tahoma (Vietnamese)", 1, 0, 1},
    {6, "Tahoma", 6, 0, 1},
    {8, "Palatino Linotype", 3, 0, 0},
    {8, "Palatino Linotype CE", 3, 0, 0},
    {8, "Palatino Linotype (Vietnamese)", 3, 0, 0},
    {10, "Times New Roman", 10, 0, 0},
    {11, "Arial", 11, 0, 1},
    {12, "Courier New", 12, 0, 2},
    {13, "Verdana", 13, 0, 1},
    {16, "Tahoma", 16, 0, 1},
    {18, "Palatino Linotype", 3, 0, 0},
};

// CharsetId 4, 5.
constexpr FontRow VietUnicodeFonts[kVietUnicodeFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "Times New Roman (Vietnamese)", 0, 0, 0},
    {0, "Times New Roman", 0, 0, 0},
    {0, "Times New Roman CE", 0, 0, 0},
    {1, "Arial (Vietnamese)", 1, 0, 1},
    {1, "Arial", 1, 0, 1},
    {1, "Arial CE", 1, 0, 1},
    {2, "Courier New (Vietnamese)", 2, 0, 2},
    {2, "Courier New", 2, 0, 2},
    {2, "Courier New CE", 2, 0, 2},
    {3, "Verdana (Vietnamese)", 3, 0, 1},
    {3, "Verdana", 3, 0, 1},
    {3, "Verdana CE", 3, 0, 1},
    {200, "Tahoma (Vietnamese)", 1, 0, 1},
    {200, "Tahoma", 1, 0, 1},
    {200, "Tahoma CE", 1, 0, 1},
    {6, "Tahoma (Vietnamese)", 6, 0, 1},
    {8, "Palatino Linotype (Vietnamese)", 3, 0, 0},
    {8, "Palatino Linotype", 3, 0, 0},
    {8, "Palatino Linotype CE", 3, 0, 0},
    {10, "Times New Roman (Vietnamese)", 10, 0, 0},
    {11, "Arial (Vietnamese)", 11, 0, 1},
    {12, "Courier New (Vietnamese)", 12, 0, 2},
    {13, "Verdana (Vietnamese)", 13, 0, 1},
    {16, "Tahoma (Vietnamese)", 16, 0, 1},
    {18, "Palatino Linotype (Vietnamese)", 3, 0, 0},
};

// CharsetId 20.
constexpr FontRow Tcvn3Fonts[kTcvn3FontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, ".VnTime", 0, 0, 0},
    {1, ".VnArial", 1, 0, 1},
    {2, ".VnCourier New", 2, 0, 2},
    {3, ".VnAvant", 3, 0, 1},
    {4, ".VnCentury Schoolbook", 4, 0, 0},
    {5, ".VnBlack", 5, 0, 1},
    {6, ".VnFree", 6, 0, 1},
    {7, ".VnGothic", 7, 0, 0},
    {9, ".VnCommercial Script", 9, 0, 0},
    {10, ".VnTimeH", 10, 1, 0},
    {11, ".VnArialH", 11, 1, 1},
    {12, ".VnCourier NewH", 12, 1, 2},
    {13, ".VnAvantH", 13, 1, 0},
    {14, ".VnCentury SchoolbookH", 14, 1, 0},
    {15, ".VnBlackH", 15, 1, 1},
    {16, ".VnFreeH", 16, 1, 1},
    {17, ".VnGothicH", 17, 1, 0},
    {19, ".VnCommercial ScriptH", 19, 1, 0},
    {20, ".VnArial Narrow", 1, 0, 1},
    {21, ".VnArial NarrowH", 11, 1, 1},
    {22, ".Vn3DH", 15, 1, 1},
    {23, ".VnAristote", 0, 0, 0},
    {24, ".VnAristoteH", 10, 1, 0},
    {25, ".VnArabia", 0, 0, 0},
    {26, ".VnArabiaH", 10, 1, 0},
    {27, ".VnBahamasB", 0, 0, 1},
    {28, ".VnBahamasBH", 10, 1, 1},
    {29, ".VnBodoni", 0, 0, 0},
    {30, ".VnBodoniH", 10, 1, 0},
    {31, ".VnBook-Antiqua", 0, 0, 0},
    {32, ".VnBook-AntiquaH", 10, 1, 0},
    {33, ".VnClarendon", 0, 0, 0},
    {34, ".VnClarendonH", 10, 1, 0},
    {35, ".VnCooper", 5, 0, 0},
    {36, ".VnCooperH", 15, 1, 0},
    {37, ".VnExotic", 1, 0, 1},
    {38, ".VnExoticH", 11, 1, 1},
    {39, ".VnHelvetIns", 1, 0, 1},
    {40, ".VnHelvetInsH", 11, 1, 1},
    {41, ".VnKoala", 6, 0, 0},
    {42, ".VnKoalaH", 16, 1, 0},
    {43, ".VnLincoln", 7, 0, 0},
    {44, ".VnLincolnH", 17, 1, 0},
    {45, ".VnLinus", 6, 0, 0},
    {46, ".VnLinusH", 16, 1, 0},
    {47, ".VnLucida Sans", 1, 0, 1},
    {48, ".VnMemorandum", 4, 0, 0},
    {49, ".VnMemorandumH", 14, 1, 0},
    {50, ".VnMonotype corsiva", 6, 0, 0},
    {51, ".VnMonotype corsivaH", 16, 1, 0},
    {52, ".VnMystical", 6, 0, 1},
    {53, ".VnMysticalH", 16, 1, 1},
    {54, ".VnPark", 6, 0, 0},
    {55, ".VnParkH", 16, 1, 0},
    {56, ".VnPresent", 6, 0, 1},
    {57, ".VnPresentH", 16, 1, 1},
    {58, ".VnRevue", 5, 0, 0},
    {59, ".VnRevueH", 15, 1, 0},
    {60, ".VnSouthern", 4, 0, 0},
    {61, ".VnSouthernH", 14, 1, 0},
    {62, ".VnStamp", 5, 1, 0},
    {63, ".VnTeknical", 1, 0, 1},
    {64, ".VnTeknicalH", 11, 1, 1},
    {65, ".VnTifani Heavy", 5, 0, 0},
    {66, ".VnTifani HeavyH", 15, 1, 0},
    {67, ".VnUniverse", 0, 0, 0},
    {68, ".VnUniverseH", 10, 1, 0},
    {69, ".VnVogue", 1, 0, 1},
    {70, ".VnVogueH", 11, 1, 1},
};

// CharsetId 40.
constexpr FontRow VniFonts[kVniFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VNI-Times", 0, 0, 0},
    {1, "VNI-Helve", 1, 0, 1},
    {2, "VNI-Internet Mail", 2, 0, 2},
    {3, "VNI-Bodon", 3, 0, 1},
    {4, "VNI-Centur", 4, 0, 0},
    {5, "VNI-Franko", 5, 0, 1},
    {6, "VNI-Free", 6, 0, 0},
    {7, "VNI-Times", 7, 0, 0},
    {9, "VNI-Commerce", 9, 0, 0},
    {10, "VNI-Times", 10, 0, 0},
    {11, "VNI-Helve", 11, 0, 1},
    {12, "VNI-Internet Mail", 12, 0, 2},
    {13, "VNI-Bodon", 13, 0, 0},
    {14, "VNI-Centur", 14, 0, 0},
    {15, "VNI-Franko", 15, 0, 1},
    {16, "VNI-Free", 16, 0, 1},
    {17, "VNI-Times", 17, 0, 0},
    {19, "VNI-Commerce", 19, 0, 0},
    {20, "VNI-Helve-Condense", 1, 0, 1},
    {21, "VNI-Helve-Condense", 11, 0, 1},
    {23, "VNI-Ariston", 0, 0, 0},
    {24, "VNI-Ariston", 10, 0, 0},
    {29, "VNI-Bodon", 0, 0, 0},
    {30, "VNI-Bodon", 10, 0, 0},
    {31, "VNI-Book", 0, 0, 0},
    {32, "VNI-Book", 10, 0, 0},
    {35, "VNI-Cooper", 5, 0, 0},
    {36, "VNI-Cooper", 15, 0, 0},
    {45, "VNI-Linus", 6, 0, 0},
    {46, "VNI-Linus", 16, 0, 0},
    {54, "VNI-Park", 6, 0, 0},
    {55, "VNI-Park", 16, 0, 0},
    {56, "VNI-Present", 6, 0, 1},
    {57, "VNI-Present", 16, 0, 1},
    {58, "VNI-Revue", 5, 0, 0},
    {59, "VNI-Revue", 15, 0, 0},
    {63, "VNI-Tekon", 1, 0, 1},
    {64, "VNI-Tekon", 11, 0, 1},
    {67, "VNI-Univer", 0, 0, 0},
    {68, "VNI-Univer", 10, 0, 0},
    {71, "VNI-Allegie", 9, 0, 0},
    {72, "VNI-Aptima", 1, 0, 1},
    {73, "VNI-Auchon", 0, 0, 0},
    {74, "VNI-Avo", 1, 0, 1},
    {75, "VNI-Awchon", 0, 0, 0},
    {76, "VNI-Aztek", 5, 0, 0},
    {77, "VNI-Bandit", 1, 0, 0},
    {78, "VNI-Bodon-Poster", 4, 0, 0},
    {79, "VNI-Broad", 1, 0, 0},
    {80, "VNI-Brush", 9, 0, 0},
    {81, "VNI-Coronet", 6, 0, 0},
    {82, "VNI-Couri", 2, 0, 2},
    {83, "VNI-Dom", 0, 0, 1},
    {84, "VNI-Duff", 0, 0, 0},
    {85, "VNI-Dur", 1, 0, 1},
    {86, "VNI-Fato", 5, 0, 1},
    {87, "VNI-Garam", 0, 0, 0},
    {88, "VNI-Goudy", 4, 0, 0},
    {89, "VNI-Hobo", 5, 0, 0},
    {90, "VNI-Jamai", 1, 0, 1},
    {91, "VNI-Juni", 0, 0, 0},
    {92, "VNI-Korin", 0, 0, 0},
    {93, "VNI-Kun", 9, 0, 0},
    {94, "VNI-Lithos", 1, 0, 1},
    {95, "VNI-Maria", 7, 0, 0},
    {96, "VNI-Meli", 0, 0, 0},
    {97, "VNI-Murray", 6, 0, 0},
    {98, "VNI-Palatin", 8, 0, 0},
    {99, "VNI-Script", 9, 0, 0},
    {100, "VNI-Souvir", 4, 0, 0},
    {101, "VNI-Swiss-Condense", 1, 0, 1},
    {102, "VNI-Top", 1, 0, 1},
    {103, "VNI-Tubes", 1, 0, 1},
    {104, "VNI-Vari", 5, 0, 1},
    {105, "VNI-Vivi", 9, 0, 0},
    {106, "VNI-Zap", 9, 0, 0},
};

// CharsetId 21.
constexpr FontRow VpsFonts[kVpsFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VPS Times", 0, 0, 0},
    {1, "VPS Helv", 1, 0, 1},
    {2, "VPS Courier", 2, 0, 2},
    {10, "VPS Times Hoa", 10, 1, 0},
    {11, "VPS Helv Hoa", 11, 1, 1},
    {12, "VPS Courier Hoa", 12, 1, 1},
};

// CharsetId 22.
constexpr FontRow VisciiFonts[kVisciiFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VN-TienGiang", 0, 0, 0},
    {1, "Heo May 1.1", 1, 0, 1},
    {2, "MinhQu\xE2n 1.1", 2, 0, 2},
    {4, "UHo\xE0i 1.1", 4, 0, 0},
    {6, "HoangYen 1.1", 6, 0, 0},
    {10, "VN-TienGiang*H", 10, 1, 0},
    {11, "Heo May Hoa 1.1", 11, 1, 1},
    {12, "MinhQu\xE2nH 1.1", 12, 1, 2},
    {14, "UHo\xE0iH 1.1", 14, 1, 0},
    {16, "HoangYenH 1.1", 16, 1, 1},
};

// CharsetId 23.
constexpr FontRow Bkhcm1Fonts[kBkhcm1FontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VnTimes", 0, 0, 0},
    {1, "VnTimes", 1, 0, 0},
    {2, "VnCour", 2, 0, 2},
    {10, "VnTimes", 10, 0, 0},
    {11, "VnTimes", 11, 0, 0},
    {12, "VnCour", 12, 0, 2},
};

// CharsetId 41.
constexpr FontRow Bkhcm2Fonts[kBkhcm2FontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VnTimes2", 0, 0, 0},
    {1, "VnArial", 1, 0, 1},
    {2, "VnCour2", 2, 0, 2},
    {10, "VnTimes2", 10, 0, 0},
    {11, "VnArial", 11, 0, 1},
    {12, "VnCour2", 12, 0, 2},
};

// CharsetId 42.
constexpr FontRow VietwareXFonts[kVietwareXFontsCount] = {
    // key, name, baseKey, capsOnly, fallbackKey
    {0, "VNtimes new roman", 0, 0, 0},
    {1, "VNtimes new roman", 1, 0, 0},
    {2, "VNtimes new roman", 2, 0, 0},
    {10, "VNtimes new roman", 10, 0, 0},
    {11, "VNtimes new roman", 11, 0, 0},
    {12, "VNtimes new roman", 12, 0, 0},
};
// clang-format on

// A missing row would leave a zero row at the end.
static_assert(UnicodeFonts[kUnicodeFontsCount - 1].name != nullptr,
              "UnicodeFonts is short of rows");
// Initialisers fill the array from the front, so testing the last row is enough, and one row too
// many already fails to compile. The array has to stay constexpr for the assertion to read it.
// Within a key the row order decides the name that is written: key 0 gives "Times New Roman
// (Vietnamese)" here but "Times New Roman" in UnicodeFonts. A variant inserted above the first row
// of its key would take over as the target name.
static_assert(VietUnicodeFonts[kVietUnicodeFontsCount - 1].name != nullptr,
              "VietUnicodeFonts is short of rows");
// The row tested is key 70, ".VnVogueH", which also shows how the keys from 20 up find a
// counterpart. VpsFonts has no key 70, but baseKey 11 leads to "VPS Helv Hoa", and fallbackKey 1
// alone would lead to "VPS Helv". For that reason the "H" fonts above key 19 carry a baseKey
// between 10 and 19; ".VnStamp" has capsOnly 1 as well, yet its baseKey is 5.
static_assert(Tcvn3Fonts[kTcvn3FontsCount - 1].name != nullptr, "Tcvn3Fonts is short of rows");
// No row here has capsOnly 1, and one name can stand under several keys: "VNI-Times" has keys 0,
// 7, 10 and 17. A search by key, for a target, reaches each of them. A search by name, for a
// source, stops at the first, so "VNI-Times" is read as key 0. Moving its key 10 row to the top
// would make ordinary text map to a capitals font such as ".VnTimeH".
static_assert(VniFonts[kVniFontsCount - 1].name != nullptr, "VniFonts is short of rows");
// The fallbackKey values in all the tables are 0, 1 or 2, so each table must keep rows for these
// three keys, or the generic face would have no name. This small table depends on it often:
// ".VnCentury Schoolbook" has key 4 and baseKey 4, both absent here, and only its fallbackKey 0
// leads to a row, "VPS Times".
static_assert(VpsFonts[kVpsFontsCount - 1].name != nullptr, "VpsFonts is short of rows");
// The escapes keep these names single Windows-1252 bytes whatever the encoding of the source file.
// A hex escape runs on as long as hex digits follow, and "\xE2n" ends correctly because "n" is not
// one; before a letter from a to f the literal would have to be split. FoldAsciiCase leaves such
// bytes alone, so a name with 0xC2 in place of 0xE2 does not match.
static_assert(VisciiFonts[kVisciiFontsCount - 1].name != nullptr, "VisciiFonts is short of rows");
// Two names cover six keys: "VnTimes" serves 0, 1, 10 and 11, and "VnCour" serves 2 and 12. Serif
// and sans-serif sources therefore end in the same font, and as a source "VnTimes" is read as key
// 0, its first row. The key 1 row looks redundant but is needed, since a font with fallbackKey 1
// is looked up under that key.
static_assert(Bkhcm1Fonts[kBkhcm1FontsCount - 1].name != nullptr, "Bkhcm1Fonts is short of rows");
// The capitals keys 10 to 12 repeat the names of keys 0 to 2 with capsOnly 0, so the target name
// no longer tells that the text was in capitals. ".VnArialH" (key 11, capsOnly 1) becomes plain
// "VnArial"; the capsOnly of the source row is what preserves the difference. The leading dot
// counts in a comparison, so "VnArial" and ".VnArial" are different fonts.
static_assert(Bkhcm2Fonts[kBkhcm2FontsCount - 1].name != nullptr, "Bkhcm2Fonts is short of rows");
// All six rows share one name, so whichever key is asked for gives the same font, while the name
// as a source is read as key 0. The mapping cannot be undone: ".VnArial" (key 1) becomes "VNtimes
// new roman", which goes back as ".VnTime". Reducing the table to one row would leave keys 1 and 2
// without a font.
static_assert(VietwareXFonts[kVietwareXFontsCount - 1].name != nullptr,
              "VietwareXFonts is short of rows");

}  // namespace lorvex
