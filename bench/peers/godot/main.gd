# Six box pillars; on the current one a plank grows upright, is let go and swings on a hinge
# across the gap to its stop; a capsule runner crosses with move_and_slide; each arrival builds a
# pillar at the far end and drops the oldest. The run speed and the pause before pressing are the
# game's; the growth is set so it arrives at the game's pace (400 arrivals in 100,000 frames).
# Quits after `frames=N` (a user argument). With `draw=1` (for a windowed run) every body gets a
# mesh, and a camera follows the runner under one light with glow on, as the game draws a level
# with high graphics.
extends Spatial

const GROWTH = 9.0          # plank length per second
const RUN_SPEED = 8.0
const GRAVITY = -20.0
const SETTLE = 0.35         # pause on a pillar before pressing
const PILLAR_HEIGHT = 10.0

var rng = RandomNumberGenerator.new()
var pillars = []            # [{body, z, half}] oldest first
var plank = null
var plank_shape = null
var hinge = null
var runner = null
var velocity = Vector3()
var state = "settle"
var timer = 0.0
var target = 0.0
var length = 0.1
var frames = 0
var max_frames = 10000
var arrivals = 0
var far_z = 0.0
var draw = false
var plank_mesh = null
var camera = null

func _ready():
	rng.seed = 1
	for arg in OS.get_cmdline_args():
		if arg.begins_with("frames="):
			max_frames = int(arg.split("=")[1])
		elif arg == "draw=1":
			draw = true
	if draw:
		add_scenery()
	for i in range(6):
		add_pillar()
	runner = KinematicBody.new()
	var cs = CollisionShape.new()
	var capsule = CapsuleShape.new()
	capsule.radius = 0.5
	capsule.height = 1.0
	cs.shape = capsule
	cs.rotation_degrees = Vector3(90, 0, 0)
	runner.add_child(cs)
	if draw:
		var body_mesh = CapsuleMesh.new()
		body_mesh.radius = capsule.radius
		body_mesh.mid_height = capsule.height
		runner.add_child(look(body_mesh, cs.transform))
	add_child(runner)
	runner.translation = Vector3(0, 1.1, pillars[0].z)
	new_plank()

func add_pillar():
	var half = rng.randf_range(1.0, 2.0)
	var z = far_z
	if pillars.size() > 0:
		z = far_z + rng.randf_range(8.0, 18.0)
	far_z = z
	var body = StaticBody.new()
	var cs = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = Vector3(1.0, PILLAR_HEIGHT * 0.5, half)
	cs.shape = box
	body.add_child(cs)
	if draw:
		body.add_child(box_mesh(box.extents))
	add_child(body)
	body.translation = Vector3(0, -PILLAR_HEIGHT * 0.5, z)
	pillars.append({"body": body, "z": z, "half": half})

func new_plank():
	var p = pillars[0]
	plank = RigidBody.new()
	plank.mode = RigidBody.MODE_KINEMATIC
	var cs = CollisionShape.new()
	plank_shape = BoxShape.new()
	length = 0.1
	plank_shape.extents = Vector3(0.3, length * 0.5, 0.1)
	cs.shape = plank_shape
	plank.add_child(cs)
	if draw:
		plank_mesh = box_mesh(Vector3(0.5, 0.5, 0.5))
		plank_mesh.scale = plank_shape.extents * 2.0
		plank.add_child(plank_mesh)
	add_child(plank)
	plank.translation = Vector3(0, length * 0.5, p.z + p.half)
	state = "settle"
	timer = 0.0
	var next = pillars[1]
	target = next.z - (p.z + p.half)

func _physics_process(delta):
	timer += delta
	if state == "settle" and timer >= SETTLE:
		state = "grow"
	elif state == "grow":
		length += GROWTH * delta
		plank_shape.extents = Vector3(0.3, length * 0.5, 0.1)
		if draw:
			plank_mesh.scale = plank_shape.extents * 2.0
		plank.translation.y = length * 0.5
		if length >= target:
			release()
	elif state == "fall" and timer >= 0.9:
		state = "run"
	elif state == "run":
		velocity.z = RUN_SPEED
		velocity.y += GRAVITY * delta
		velocity = runner.move_and_slide(velocity, Vector3.UP)
		if runner.translation.z >= pillars[1].z:
			arrive()

func release():
	var base = pillars[0].z + pillars[0].half
	plank.mode = RigidBody.MODE_RIGID
	plank.apply_central_impulse(Vector3(0, 0, 0.5))
	hinge = HingeJoint.new()
	add_child(hinge)
	hinge.translation = Vector3(0, 0, base)
	hinge.rotation_degrees = Vector3(0, 90, 0)
	hinge.set_node_a(hinge.get_path_to(plank))
	hinge.set_flag(HingeJoint.FLAG_USE_LIMIT, true)
	hinge.set_param(HingeJoint.PARAM_LIMIT_LOWER, -90.0)
	hinge.set_param(HingeJoint.PARAM_LIMIT_UPPER, 90.0)
	state = "fall"
	timer = 0.0

func arrive():
	arrivals += 1
	var old = pillars.pop_front()
	old.body.queue_free()
	hinge.queue_free()
	plank.queue_free()
	add_pillar()
	new_plank()

func look(mesh, placed = Transform()):
	var instance = MeshInstance.new()
	instance.mesh = mesh
	instance.transform = placed
	return instance

func box_mesh(extents):
	var cube = CubeMesh.new()
	cube.size = extents * 2.0
	return look(cube)

func add_scenery():
	var env = Environment.new()
	env.background_mode = Environment.BG_COLOR
	env.background_color = Color(0.55, 0.75, 0.95)
	env.glow_enabled = true
	var world_env = WorldEnvironment.new()
	world_env.environment = env
	add_child(world_env)
	var sun = DirectionalLight.new()
	sun.rotation_degrees = Vector3(-50, 30, 0)
	add_child(sun)
	camera = Camera.new()
	add_child(camera)
	camera.current = true

func _process(_delta):
	if draw:
		var at = runner.translation
		camera.look_at_from_position(at + Vector3(11, 7, -3), at + Vector3(0, -1, 5), Vector3.UP)
	frames += 1
	if frames >= max_frames:
		print("arrivals %d in %d frames" % [arrivals, frames])
		get_tree().quit()
