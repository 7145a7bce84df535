"""Where the main window's controls lie, in pixels of its client area, and the points to click."""


class Form7Layout:
    CLIENT_SIZE = (333, 195)

    # left, top, width, height after the window's set-up
    CONTROLS = {
        "Picture1": (4, 4, 57, 57),
        "Label1": (80, 7, 9, 17),
        "Label2": (80, 27, 9, 17),
        "Label3": (80, 47, 9, 17),
        "HScroll1": (90, 4, 175, 18),
        "HScroll2": (90, 24, 175, 18),
        "HScroll3": (90, 44, 175, 18),
        "Text1": (268, 4, 33, 18),
        "Text2": (268, 24, 33, 18),
        "Text3": (268, 44, 33, 18),
        "Text4": (300, 4, 29, 18),
        "Text5": (300, 24, 29, 18),
        "Text6": (300, 44, 29, 18),
        "Check1": (4, 170, 97, 17),
        "Command3": (132, 166, 25, 25),
        "Command1": (164, 166, 81, 25),
        "Command2": (248, 166, 81, 25),
        "Picture2": (4, 68, 325, 79),
        "Picture3": (4, 147, 325, 14),
        "Picture4": (24, 24, 17, 17),
        "Picture6": (64, 49, 11, 11),
        "Picture7": (64, 36, 11, 11),
        "Image1": (108, 170, 16, 16),
    }

    # A point inside each swatch that nothing else covers: Picture1's ring outside Picture4, the
    # middle of Picture4 and of Picture7 (whose border is one pixel).
    BACKGROUND_SWATCH = (12, 12)
    FOREGROUND_SWATCH = (32, 32)
    CURRENT_COLOUR = (69, 41)

    CHANNEL_FIELDS = {"red": ("Text1", "Text4"), "green": ("Text2", "Text5"),
                      "blue": ("Text3", "Text6")}
    SLIDERS = {"red": "HScroll1", "green": "HScroll2", "blue": "HScroll3"}

    @classmethod
    def rect(cls, name):
        return cls.CONTROLS[name]

    @classmethod
    def centre(cls, name):
        left, top, width, height = cls.CONTROLS[name]
        return left + width // 2, top + height // 2

    @classmethod
    def common_cell(cls, index):
        """The middle of a common palette cell (36 across, 9 x 13 pixels apart)."""
        left, top = cls.CONTROLS["Picture2"][:2]
        return left + 9 * (index % 36) + 5, top + 13 * (index // 36) + 6

    @classmethod
    def user_cell(cls, index):
        left, top = cls.CONTROLS["Picture3"][:2]
        return left + 9 * index + 5, top + 7

    @classmethod
    def common_colour(cls, index):
        """The web-safe colour of a common cell: red by row, green by group of six, blue within."""
        return 51 * (index // 36), 51 * (index // 6 % 6), 51 * (index % 6)

    @classmethod
    def slider_arrow(cls, channel, side):
        """A point on a slider's left or right arrow button, 6 pixels in from the bar's end: the
        buttons of the common styles are 13 to 18 pixels wide on an 18 pixel high bar."""
        left, top, width, height = cls.CONTROLS[cls.SLIDERS[channel]]
        return (left + 6 if side == "left" else left + width - 7), top + height // 2

    @classmethod
    def slider_trough(cls, channel, fraction):
        """A point on a slider's trough, fraction 0 at its left end and 1 at its right end."""
        left, top, width, height = cls.CONTROLS[cls.SLIDERS[channel]]
        inner_left, inner_width = left + height, width - 2 * height
        return inner_left + round(fraction * (inner_width - 1)), top + height // 2
