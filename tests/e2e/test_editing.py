"""Editing with mouse and keyboard: fields, sliders, swatches, both palettes, Ctrl+X, "&Clip".

The current colour is read as a user would check it: "&Clip" with the default format puts its six
hexadecimal digits on the clipboard, and the swatches show it on the screen.
"""

import desktoptestcase
from form7layout import Form7Layout as L

SENTINEL = "held by another program"
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Editing(desktoptestcase.DesktopTestCase):
    def copy(self, window, how="button"):
        """The current colour through "&Clip" (button or Alt+C), after another program held the
        clipboard, so a stale text cannot pass for the copy."""
        self.session.set_clipboard(SENTINEL)
        if how == "button":
            window.click(*L.centre("Command1"))
        else:
            window.key("alt+c")
        self.wait_until(lambda: self.session.clipboard() != SENTINEL, True, what="a new clip")
        return self.session.clipboard()

    def assert_colour(self, window, expected, current_swatch):
        """The copied text, the current slot's swatch and the current-colour box all agree."""
        self.assertEqual(self.copy(window), expected)
        window.move_pointer_away()
        self.wait_pixel(window, current_swatch, rgb(expected), what="current swatch")
        self.assertEqual(window.pixel(*L.CURRENT_COLOUR), rgb(expected), "current colour box")

    def indicator_slot(self, window):
        """Which slot the indicator marks: 0 when its ring is black, 1 when its centre is."""
        left, top = L.rect("Picture6")[:2]
        shot = window.screenshot()
        ring, centre = shot.pixel(left + 1, top + 1), shot.pixel(left + 5, top + 5)
        return {(BLACK, WHITE): 0, (WHITE, BLACK): 1}.get((ring, centre), (ring, centre))

    def type_into(self, window, field, text):
        """Clicks into the field, selects its text with the keyboard and types over it."""
        window.click(*L.centre(field))
        window.key("End", "shift+Home")
        window.type(text)

    # -----------------------------------------------------------------------------------------

    def test_a_field_selects_its_text_when_it_gains_the_focus(self):
        program = self.start_program()
        window = program.window
        with self.subTest("by the Tab key"):
            window.click(*L.centre("Text3"))
            window.key("Tab")  # on to Text4, the red hexadecimal field
            window.type("c8")
            self.assertEqual(self.copy(window, how="alt+c"), "C88080")
        with self.subTest("by a click"):
            # What is typed replaces the selected text: 64, not 12864 clamped to 255.
            window.click(*L.centre("Text2"))
            window.type("64")
            self.assertEqual(self.copy(window, how="alt+c"), "C84080")

    def test_typing_into_decimal_and_hexadecimal_fields(self):
        program = self.start_program()
        window = program.window
        self.type_into(window, "Text1", "64")
        self.assert_colour(window, "408080", L.BACKGROUND_SWATCH)
        self.type_into(window, "Text5", "0a")
        self.assert_colour(window, "400A80", L.BACKGROUND_SWATCH)
        # Two characters that are no hexadecimal number give 00.
        self.type_into(window, "Text6", "zz")
        self.assert_colour(window, "400A00", L.BACKGROUND_SWATCH)
        self.type_into(window, "Text2", "300")
        self.assert_colour(window, "40FF00", L.BACKGROUND_SWATCH)
        # One hexadecimal digit counts once the field loses the focus, as 0 and that digit.
        self.type_into(window, "Text4", "a")
        window.settle(0.3)
        self.assertEqual(window.pixel(*L.BACKGROUND_SWATCH), rgb("40FF00"), "one digit waits")
        window.key("Tab")
        self.assert_colour(window, "0AFF00", L.BACKGROUND_SWATCH)

        # Escape in a field closes the window and saves.
        window.click(*L.centre("Text3"))
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        properties = program.ini().section("Properties")
        self.assertEqual((properties["BackPal"], properties["ForePal"], properties["StartPal"]),
                         ("0AFF00", "808080", "0"))

    def test_sliders_step_page_and_swatches_switch_slots(self):
        program = self.start_program()
        window = program.window
        window.click(*L.slider_arrow("blue", "right"))
        self.assert_colour(window, "808081", L.BACKGROUND_SWATCH)
        window.click(*L.slider_arrow("red", "left"))
        self.assert_colour(window, "7F8081", L.BACKGROUND_SWATCH)
        window.click(*L.slider_trough("green", 0.95))  # a page step: ten
        self.assert_colour(window, "7F8A81", L.BACKGROUND_SWATCH)

        window.click(*L.centre("Picture6"))
        self.assert_colour(window, "808080", L.FOREGROUND_SWATCH)
        self.assertEqual(self.indicator_slot(window), 1)
        window.click(*L.FOREGROUND_SWATCH)  # already current: nothing
        self.assertEqual(self.indicator_slot(window), 1)
        window.click(*L.slider_arrow("green", "left"))
        self.assert_colour(window, "807F80", L.FOREGROUND_SWATCH)
        window.click(*L.BACKGROUND_SWATCH)
        self.assert_colour(window, "7F8A81", L.BACKGROUND_SWATCH)
        self.assertEqual(self.indicator_slot(window), 0)
        self.assertEqual(window.pixel(*L.FOREGROUND_SWATCH), rgb("807F80"))

        window.click(*L.centre("Command2"))
        self.assertEqual(program.wait_exit(), 0)
        properties = program.ini().section("Properties")
        self.assertEqual((properties["BackPal"], properties["ForePal"], properties["StartPal"]),
                         ("7F8A81", "807F80", "0"))

    def test_a_double_click_acts_once(self):
        # The two slots differ in every channel, so the copied colour tells which is current.
        background, foreground = "102030", "C0B0A0"
        program = self.start_program(
            ini={"Properties": {"BackPal": background, "ForePal": foreground, "StartPal": "0"}})
        window = program.window
        steps = [
            ("the indicator", L.centre("Picture6"), 1, foreground),
            ("the background swatch", L.BACKGROUND_SWATCH, 1, background),
            ("the foreground swatch", L.FOREGROUND_SWATCH, 1, foreground),
            ("the common palette, right", L.common_cell(40), 3, background),
            ("the user palette, right", L.user_cell(5), 3, foreground),
            ("the common palette, left", L.common_cell(2 * 36 + 8), 1, "663366"),
        ]
        for what, point, button, current in steps:
            with self.subTest(what):
                window.click(*point, button=button, clicks=2)
                # "&Clip" is handled after both clicks, so its text shows where they ended.
                self.assertEqual(self.copy(window), current)
        self.assertEqual(self.indicator_slot(window), 1)

        # The current-colour box ends two pixels above the indicator: a click there and a quick
        # one on the indicator are a double click for the window system, whose second press is
        # the indicator's only one, so it switches.
        left, top = L.rect("Picture6")[:2]
        for current in (background, "663366"):  # the foreground slot holds the pick by now
            window.click(left + 5, top - 4)
            window.click(left + 5, top)
            self.assertEqual(self.copy(window), current)

    def test_palette_clicks_stores_and_ctrl_x(self):
        program = self.start_program()
        window = program.window
        common_left, common_top = L.rect("Picture2")[:2]
        user_left, user_top = L.rect("Picture3")[:2]

        window.click(*L.common_cell(2 * 36 + 8))  # row 2, column 8
        self.assert_colour(window, "663366", L.BACKGROUND_SWATCH)
        window.click(common_left + 9 * 10, common_top + 6)  # on a grid line: no cell
        window.click(*L.common_cell(180), button=2)  # the middle button picks nothing
        self.assertEqual(self.copy(window), "663366")

        # Ctrl+X in a field whose text is selected switches the slot and cuts nothing.
        window.click(*L.centre("Text1"))
        self.session.set_clipboard(SENTINEL)
        window.key("ctrl+x")
        self.wait_until(lambda: self.indicator_slot(window), 1, what="slot after Ctrl+X")
        self.assertEqual(self.session.clipboard(), SENTINEL, "Ctrl+X must not cut the field")
        self.assert_colour(window, "808080", L.FOREGROUND_SWATCH)
        self.assertEqual(window.pixel(*L.BACKGROUND_SWATCH), rgb("663366"))

        window.click(*L.common_cell(180))  # pure red into the foreground slot
        self.assert_colour(window, "FF0000", L.FOREGROUND_SWATCH)

        # Shift with the right button stores the current colour into a user cell.
        window.click(*L.user_cell(3), button=3, modifiers=("shift",))
        window.move_pointer_away()
        self.wait_pixel(window, L.user_cell(3), (255, 0, 0), what="user cell 3")
        self.assertEqual(self.indicator_slot(window), 1, "a store does not switch the slot")

        # With Ctrl as well it switches the slot instead of storing.
        window.click(*L.user_cell(5), button=3, modifiers=("ctrl", "shift"))
        self.wait_until(lambda: self.indicator_slot(window), 0, what="slot after Ctrl+Shift")
        self.assertEqual(window.pixel(*L.user_cell(5)), WHITE)
        self.assertEqual(self.copy(window), "663366")

        # On a grid line it does neither.
        window.click(user_left + 9 * 7, user_top + 7, button=3, modifiers=("shift",))
        window.move_pointer_away()
        window.settle(0.3)
        self.assertEqual(self.indicator_slot(window), 0)
        self.assertEqual({window.pixel(*L.user_cell(i)) for i in (6, 7)}, {WHITE})

        # Any right click on the common palette switches, with Shift too.
        window.click(*L.common_cell(40), button=3)
        self.wait_until(lambda: self.indicator_slot(window), 1, what="slot after a right click")
        # Another cell, so the two clicks are no double click.
        window.click(*L.common_cell(44), button=3, modifiers=("shift",))
        self.wait_until(lambda: self.indicator_slot(window), 0, what="slot after Shift+right")

        # A left click on the stored user cell gives its colour back.
        window.click(*L.user_cell(3))
        self.assert_colour(window, "FF0000", L.BACKGROUND_SWATCH)

        window.activate()
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        ini = program.ini()
        properties = ini.section("Properties")
        self.assertEqual((properties["BackPal"], properties["ForePal"], properties["StartPal"]),
                         ("FF0000", "FF0000", "0"))
        user = {f"{i:03d}": "FFFFFF" for i in range(36)}
        user["003"] = "FF0000"
        self.assertEqual(ini.section("UserPalette"), user)


if __name__ == "__main__":
    desktoptestcase.main()
