# The generated sources of the compiler's benchmarks, shared with the test
# that holds the compiler's outputs byte for byte (tests/outputs): sourced.
#
# generate FRAMES FILE [LEAD]: FRAMES frames ":F1" to ":FN", each of 23 lines
# holding 200 buttons (16 lines of 9, 7 of 8) that lead to frames spread
# over the whole source, most of them defined later; LEAD (default L) opens
# every line.
generate() {
  awk -v n="$1" -v lead="${3:-L}" 'BEGIN {
    for (f = 1; f <= n; f++) {
      printf ":F%d\r\n", f
      for (l = 1; l <= 23; l++) {
        line = lead l
        nb = (l <= 16) ? 9 : 8   # 16 x 9 + 7 x 8 = 200 buttons
        for (b = 0; b < nb; b++) line = line " \\F" ((f + l * 9 + b) % n + 1) "\\"
        printf "%s\r\n", line
      }
    }
  }' >"$2"
}

# The configuration every benchmark compiles with, into FILE.
bench_configuration() {
  printf '%s\r\n' BLACK LIGHTGRAY BLACK WHITE BLUE YELLOW WHITE BLUE 2 >"$1"
}

# generate_texinfo FRAMES FILE: the same frames and links as generate, as a
# Texinfo manual (a node for each frame, a cross-reference for each
# button), for the benchmark against makeinfo.
generate_texinfo() {
  awk -v n="$1" 'BEGIN {
    print "\\input texinfo"
    print "@setfilename generated.info"
    print "@settitle Generated"
    print "@node Top"
    print "@top Generated"
    print "@menu"
    for (f = 1; f <= n; f++) printf "* F%d::\n", f
    print "@end menu"
    for (f = 1; f <= n; f++) {
      printf "@node F%d\n@chapter F%d\n", f, f
      for (l = 1; l <= 23; l++) {
        line = "L" l
        nb = (l <= 16) ? 9 : 8
        for (b = 0; b < nb; b++) line = line " @ref{F" ((f + l * 9 + b) % n + 1) "}"
        print line "@*"
      }
    }
    print "@bye"
  }' >"$2"
}
