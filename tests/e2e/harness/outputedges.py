"""The first and last pixel column and row of each of two outputs, for the picker's edge tests on
any Wayland desktop: each output shows a colour of its own in a band along its edges and a window
of another colour inside it, so a pick a pixel inside the edge, or on the wrong side of the seam,
shows a colour of its own."""

from pickerwindows import hex_of


class OutputEdges:
    """Mixed into a test case whose `first` and `second` are the desktop's outputs, `session` can
    take a screenshot of an output, `INNER` gives each output's inner colour by name and
    `EDGE_COLOURS` the first's and the second's band colour."""

    def band(self, output):
        """How many device pixels wide an output's band is: one pixel of X11 unless a desktop
        says otherwise."""
        return output.scale

    def edges(self):
        """(output, device pixel on it, the pixel a step inside its band, band colour) for the
        first and last column and row of each output."""
        found = []
        for output, edge in zip((self.first, self.second), self.EDGE_COLOURS):
            band = self.band(output)
            last_x, last_y = output.width - 1, output.height - 1
            middle_x, middle_y = output.width // 3, output.height // 3
            for pixel, inside in (((0, middle_y), (band, middle_y)),
                                  ((last_x, middle_y), (last_x - band, middle_y)),
                                  ((middle_x, 0), (middle_x, band)),
                                  ((middle_x, last_y), (middle_x, last_y - band))):
                found.append((output, pixel, inside, edge))
        return found

    def logical(self, output, pixel):
        """The X11 point over a device pixel of an output."""
        return (output.x + pixel[0] // output.scale, output.y + pixel[1] // output.scale)

    def wait_desktop_shown(self):
        """Waits until each output shows its band at the edges and its window inside."""

        def shown():
            shots = {o.name: self.session.screenshot(o.name) for o in self.session.outputs}
            return [(shots[o.name].pixel(*edge), shots[o.name].pixel(*inside))
                    for o, edge, inside, _ in self.edges()]

        expected = [(colour, self.INNER[o.name]) for o, _, _, colour in self.edges()]
        self.wait_until(shown, expected, 20, "the edges and the inside of each output")


class ArrowKeysAcrossTheSeam:
    """Mixed into a picker test case of two outputs side by side, the first in `EDGE_COLOURS`'
    first colour and the second in the second one where the seam is: the arrow keys step from the
    last column of the first output onto the second, one device pixel at a time."""

    def test_arrow_keys_cross_from_one_output_to_the_other(self):
        first, second = self.EDGE_COLOURS
        program = self.start()
        seam_y = self.second.y + 100
        # The last column of the first output, then one device pixel right: the second output.
        for keys, colour in ((["Left", "Right"], first), (["Right"], second),
                             (["shift+Right", "shift+Left", "Right"], second)):
            with self.subTest(keys=keys):
                self.open_picker(program)
                self.session.xdotool("mousemove", self.second.x - 1, seam_y)
                program.window.key(*keys, "Return")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))
