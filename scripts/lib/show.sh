# Sourced by the scripts and tests that check the show from outside (DOSBox,
# Wine, a user's own): what the show prints, and intro-capture's frames.

# hint_text: the hint, seven lines of 34 characters, each followed by CR LF.
hint_text() {
  printf '%s\r\n' \
    '                                  ' \
    '  Hint:  +/- Change scroll speed  ' \
    '         [SPACE] Hurry scroll     ' \
    '         [ENTER] Next message     ' \
    '                                  ' \
    ' This version should work better. ' \
    '                                  '
}

# capture_frame CAPTURE KEYS FRAME DIR: intro-capture's frame FRAME of the
# key script KEYS ("" for none), written under DIR; prints its path, or fails
# with a message when it was not written.
capture_frame() {
  local key_args=()
  [[ -n "$2" ]] && key_args=(--keys "$2")
  "$1" --out "$4" "${key_args[@]}" --frames "$3" > /dev/null 2>&1 || true
  local frame
  frame=$(printf '%s/frame-%06d.png' "$4" "$3")
  [[ -f "$frame" ]] || { echo "FAIL: intro-capture wrote no frame $3" >&2; return 1; }
  echo "$frame"
}
