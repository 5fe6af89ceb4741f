"""Every group of pictures; importing this module registers them all."""
from . import ui  # noqa: F401
from . import heroes  # noqa: F401
from . import enemies  # noqa: F401
from . import skills  # noqa: F401
from . import menu  # noqa: F401
