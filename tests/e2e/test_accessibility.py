"""The main window and the picker as a screen reader finds them on a real accessibility bus
(AT-SPI, read through pyatspi), and used with the keyboard alone: every control's name, role,
states and colour; Tab reaches the slot indicator, both palettes and the pipette; their actions
do what a click does; a palette cell is taken and a user cell stored from the keyboard, read back
through "&Clip" and twl.ini; the picker is opened, aimed and picked without the mouse, telling
the colour under its hot spot as it moves. A screenshot with the focus on each new stop is kept
among the test's artefacts."""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "modal"))  # the picker's helpers

import accessibilitybus  # noqa: E402
import desktoptestcase  # noqa: E402
from accessibilitybus import AccessibilityBus, states, walk  # noqa: E402
from form7layout import Form7Layout as L  # noqa: E402
from modalwindows import picker_windows, wait_picker_closed  # noqa: E402

INI = {"Properties": {"BackPal": "336699", "ForePal": "C0B0A0", "StartPal": "0",
                      "CScale": "hex", "TopMost": "0"},
       "UserPalette": {"003": "12AB34"}}
DAT = ["#", "", "", ""]


def words(hex_rgb):
    red, green, blue = (int(hex_rgb[i:i + 2], 16) for i in (0, 2, 4))
    return f"#{hex_rgb}, red {red}, green {green}, blue {blue}"


# name: role, states it must have, states it must not have, description
CONTROLS = {
    "Background colour": ("image", {"showing"}, {"focusable"}, words("336699")),
    "Foreground colour": ("image", {"showing"}, {"focusable"}, words("C0B0A0")),
    "Current colour": ("image", {"showing"}, {"focusable"}, words("336699")),
    "Current slot: background": ("push button", {"focusable"}, {"checked"},
                                 "Space switches between the background and the foreground "
                                 "colour"),
    "Web-safe colours": ("color chooser", {"focusable"}, set(), "Row 1, column 1: " + words("000000")),
    "Your colours": ("color chooser", {"focusable"}, set(), "Row 1, column 1: " + words("FFFFFF")),
    "Pick a colour from the screen": ("push button", {"focusable"}, set(),
                                      "Opens the screen picker. Shortcut: Ctrl+P"),
    "Red slider": ("scroll bar", {"focusable", "focused"}, set(), None),
    "Green slider": ("scroll bar", {"focusable"}, set(), None),
    "Blue slider": ("scroll bar", {"focusable"}, set(), None),
    "Red": ("text", {"focusable", "editable"}, set(), None),
    "Green": ("text", {"focusable", "editable"}, set(), None),
    "Blue": ("text", {"focusable", "editable"}, set(), None),
    "Red, hexadecimal": ("text", {"focusable", "editable"}, set(), None),
    "Green, hexadecimal": ("text", {"focusable", "editable"}, set(), None),
    "Blue, hexadecimal": ("text", {"focusable", "editable"}, set(), None),
    "Always on Top": ("check box", {"focusable"}, {"checked"}, None),
    "Configuration": ("push button", {"focusable"}, set(), None),
    "Clip": ("push button", {"focusable"}, set(), None),
    "Close": ("push button", {"focusable"}, set(), None),
    "R": ("label", set(), {"focusable"}, None),
    "G": ("label", set(), {"focusable"}, None),
    "B": ("label", set(), {"focusable"}, None),
}

# The value of each control that has one: the channel rows show the background 336699.
VALUES = {"Red slider": 51, "Green slider": 102, "Blue slider": 153}
TEXTS = {"Red": "51", "Green": "102", "Blue": "153", "Red, hexadecimal": "33",
         "Green, hexadecimal": "66", "Blue, hexadecimal": "99"}

# Tab from the red slider, where the window opens, round to it again.
TAB_ROUND = ["Green slider", "Blue slider", "Red", "Green", "Blue", "Red, hexadecimal",
             "Green, hexadecimal", "Blue, hexadecimal", "Web-safe colours", "Your colours",
             "Always on Top", "Pick a colour from the screen", "Configuration", "Clip", "Close",
             "Current slot: background", "Red slider"]


class Accessibility(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = AccessibilityBus(cls.session)

    def start(self):
        program = self.start_program(ini=INI, dat=DAT)
        app = self.bus.application(program.process.pid)
        self.session.wait_for(lambda: self.focused(app) == "Red slider", 10,
                              what="the focus on the red slider")
        return program, app

    def controls(self, app):
        """Every named node of the main window, by name."""
        window = next(node for node in walk(app) if node.name == "Tintwell 1.04")
        return {node.name: node for node in walk(window) if node.name and node is not window}

    def focused(self, app):
        for node in walk(app):
            if "focused" in states(node, self.bus.pyatspi):
                return node.name
        return None

    def wait_focus(self, app, name):
        self.wait_until(lambda: self.focused(app), name, what=f"the focus on {name!r}")

    def tab_to(self, program, app, name):
        for _ in range(len(TAB_ROUND)):
            if self.focused(app) == name:
                return
            program.window.key("Tab")
            self.session.wait_for(lambda: self.focused(app) is not None, 5, what="a focus")
        self.assertEqual(self.focused(app), name)

    def description(self, app, name):
        return self.controls(app)[name].description

    def keep_screenshot(self, program, name):
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            program.window.move_pointer_away()
            program.window.settle(0.3)
            program.window.screenshot().save_png(Path(folder) / f"focus-{name}.png", scale=3)

    def test_every_control_says_what_it_is(self):
        program, app = self.start()
        controls = self.controls(app)
        self.assertEqual(set(controls), set(CONTROLS))
        for name, (role, having, lacking, description) in CONTROLS.items():
            with self.subTest(control=name):
                node = controls[name]
                self.assertEqual(node.getRoleName(), role)
                have = states(node, self.bus.pyatspi)
                self.assertLessEqual(having, have)
                self.assertFalse(lacking & have, sorted(lacking & have))
                # The swatches and the indicator go on with the contrast of the two colours.
                if description is not None:
                    self.assertTrue(node.description.startswith(description), node.description)
        for name, value in VALUES.items():
            self.assertEqual(controls[name].queryValue().currentValue, value, name)
        for name, text in TEXTS.items():
            self.assertEqual(controls[name].queryText().getText(0, -1), text, name)

    def test_tab_reaches_every_stop(self):
        program, app = self.start()
        reached = []
        for _ in TAB_ROUND:
            before = self.focused(app)
            program.window.key("Tab")
            self.session.wait_for(lambda: self.focused(app) not in (None, before), 5,
                                  what=f"the focus to leave {before!r}")
            reached.append(self.focused(app))
            if reached[-1] in ("Current slot: background", "Web-safe colours", "Your colours",
                               "Pick a colour from the screen"):
                self.keep_screenshot(program, reached[-1].split(":")[0].replace(" ", "-"))
        self.assertEqual(reached, TAB_ROUND)

    def test_the_actions_do_what_a_click_does(self):
        program, app = self.start()
        indicator = self.controls(app)["Current slot: background"]
        indicator.queryAction().doAction(0)  # "Toggle"
        self.wait_until(lambda: indicator.name, "Current slot: foreground")
        self.assertIn("checked", states(indicator, self.bus.pyatspi))
        self.wait_until(lambda: self.controls(app)["Red"].queryText().getText(0, -1), "192",
                        what="the foreground's red in the field")
        # The swatch click, by its action.
        self.controls(app)["Background colour"].queryAction().doAction(0)
        self.wait_until(lambda: indicator.name, "Current slot: background")
        self.assertNotIn("checked", states(indicator, self.bus.pyatspi))

        pipette = self.controls(app)["Pick a colour from the screen"]
        action = pipette.queryAction()
        self.assertEqual(action.getName(0), "Press")
        action.doAction(0)
        self.session.wait_for(lambda: picker_windows(self.session, program), 10,
                              what="the picker")
        program.window.key("Escape")
        wait_picker_closed(self.session, program)
        self.wait_focus(app, "Pick a colour from the screen")

    def test_a_paste_that_is_no_colour_is_told(self):
        # A screen reader finds the notice shown beside the window, and the window's
        # description says it while it shows.
        program, app = self.start()
        self.session.set_clipboard("no colour")
        program.window.key("ctrl+v")
        notice = "Not a colour: no colour"

        def shown():
            return any(node.name == notice and "showing" in states(node, self.bus.pyatspi)
                       for node in walk(app))
        self.session.wait_for(shown, 10, what="the notice among the program's windows")
        window = next(node for node in walk(app) if node.name == "Tintwell 1.04")
        self.assertEqual(window.description, notice)
        self.session.wait_for(lambda: not shown(), 15, what="the notice to go by itself")

    def test_palettes_from_the_keyboard(self):
        program, app = self.start()
        self.tab_to(program, app, "Web-safe colours")
        program.window.key(*["Right"] * 8, "Down", "Down")
        self.wait_until(lambda: self.description(app, "Web-safe colours"),
                        "Row 3, column 9: " + words("663366"))
        program.window.key("Return", "alt+c")
        self.wait_clipboard("#663366")
        # The menu key switches the slot, as a right click does, and back.
        program.window.key("Menu")
        self.wait_until(lambda: "Current slot: foreground" in self.controls(app), True)
        program.window.key("shift+F10")
        self.wait_until(lambda: "Current slot: background" in self.controls(app), True)

        self.tab_to(program, app, "Your colours")
        program.window.key(*["Right"] * 5, "shift+Return")
        self.wait_until(lambda: self.description(app, "Your colours"),
                        "Row 1, column 6: " + words("663366"))
        program.window.key("Home", "Right", "Right", "Right", "space", "alt+c")
        self.wait_clipboard("#12AB34")
        program.window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("UserPalette", "005"), "663366")

    def test_the_picker_from_the_keyboard_alone(self):
        program, app = self.start()
        # The pointer rests on the first web-safe cell (black); the picker starts there.
        x, y, _, _ = program.window.geometry()
        cell_x, cell_y = L.common_cell(0)
        self.session.xdotool("mousemove", x + cell_x, y + cell_y)
        told = []
        listener = lambda event: told.append((event.source.name, event.type))  # noqa: E731
        self.bus.pyatspi.Registry.registerEventListener(
            listener, "object:property-change:accessible-value")
        self.addCleanup(self.bus.pyatspi.Registry.deregisterEventListener, listener,
                        "object:property-change:accessible-value")

        program.window.key("ctrl+p")
        self.session.wait_for(lambda: picker_windows(self.session, program), 10,
                              what="the picker")
        # Nothing is given the focus: the first key goes to the picker. Nine pixels to the right
        # lie in the next cell, 000033.
        self.session.xdotool("key", "--delay", "40", *["Right"] * 9)
        picker = self.session.wait_for(
            lambda: next((n for n in walk(app) if n.name == "Screen colour picker"), None), 10,
            what="the picker in the tree")
        self.assertEqual(picker.getRoleName(), "frame")
        self.wait_until(lambda: picker.description, words("000033"),
                        what="the colour under the hot spot")
        self.bus.pump(0.2)
        self.assertIn(("Screen colour picker", "object:property-change:accessible-value"), told)
        self.session.xdotool("key", "Return")
        wait_picker_closed(self.session, program)
        self.wait_focus(app, "Pick a colour from the screen")
        program.window.key("alt+c")
        self.wait_clipboard("#000033")


if __name__ == "__main__":
    reason = accessibilitybus.missing()
    if reason:
        print(f"skipped: {reason}", file=sys.stderr)
        sys.exit(desktoptestcase.SKIP_CODE)
    desktoptestcase.main()
