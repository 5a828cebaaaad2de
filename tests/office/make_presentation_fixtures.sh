#!/bin/sh
# Saves the hand-written flat OpenDocument fixtures of tests/data/office through LibreOffice:
#   legacy_deck.fodp  -> legacy_deck.pptx, legacy_deck.odp
#   legacy_sheet.fods -> legacy_sheet.ods
# Their text is the TCVN3 letter of examples/, each byte written as its Windows-1252 character.
#   sh tests/office/make_presentation_fixtures.sh
set -eu
data=$(cd "$(dirname "$0")/../data/office" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
save() {
  HOME="$profile" soffice --headless --norestore "-env:UserInstallation=file://$profile" \
    --convert-to "$2" --outdir "$data" "$data/$1" >/dev/null
}
save legacy_deck.fodp pptx
save legacy_deck.fodp odp
save legacy_sheet.fods ods
