"""Every group of pictures; importing this module registers them all."""
from . import ui  # noqa: F401
from . import heroes  # noqa: F401
from . import enemies  # noqa: F401
from . import skills  # noqa: F401
from . import menu  # noqa: F401
from . import hero_parts  # noqa: F401
from . import enemy_parts  # noqa: F401
from . import creature_parts  # noqa: F401
from . import field  # noqa: F401
from . import acts  # noqa: F401
from . import arena  # noqa: F401
from . import units

MISSING = units.bind()  # template parts without a drawing stay placeholders

from . import cutscene  # noqa: E402  (after the parts: the figures redraw them)

cutscene.bind()
