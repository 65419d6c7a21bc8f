// placeholder until the area lands
